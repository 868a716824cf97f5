#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What one run of vela-render is asked to do, parsed from its command line.
struct RenderOptions
{
    enum class Progress { Auto, Always, Never };

    bool showHelp = false;
    bool showInfo = false;
    bool listPresets = false;

    juce::String bundlePath;   // empty: the installed bundle
    juce::StringArray inputPaths; // none: the built-in demo signal
    juce::String outputPath;      // a file, or a folder (ends in '/' or exists) for one output per input
    juce::String outputFormat;    // --format wav|aiff|flac: with a folder output (default wav)
    int outputBits = 0;           // --bits 16|24|32; 0: the format's default
    std::optional<bool> dither;   // --dither none|tpdf; unset: TPDF for fixed point
    juce::String statePath;
    juce::String saveStatePath;
    juce::String preset;       // factory preset name or preset file path
    std::vector<std::pair<juce::String, double>> parameterValues; // --set ID=VALUE, in order

    double sampleRate = 0.0;   // 0: the input's rate (48000 for the demo)
    int blockSize = 512;
    bool compensateLatency = true;
    Progress progress = Progress::Auto;
    double tailSeconds = -1.0; // --tail: -1 auto (what the plug-in reports), else seconds
    bool allowShortInput = false;

    int editorCycles = 0;          // --editor [N]: open and close the editor N times (0: no editor)
    juce::String editorSnapshot;   // --editor-snapshot FILE.png
    int editorDragBand = -1;       // --editor-drag BAND:DB: drag this band's node with the pointer
    double editorDragDb = 0.0;     // to this level
    juce::StringArray editorModeRows;  // --editor-mode: mode menu rows to click, in order
    std::vector<std::pair<juce::String, double>> editorAutomation; // --editor-automate ID=VALUE
    int editorTypeReadout = -1;        // --editor-type READOUT:TEXT
    juce::String editorTypeText;
    juce::StringArray editorKeys;      // --editor-keys KEY[,KEY...]
    int editorFindBand = -1;           // --editor-find BAND

    // Fails with a one-line message on an unknown option, a missing or malformed value, an ID
    // that is not one of the plug-in's parameters (values are range-checked here too), an option
    // given twice, options that do not go together, and stray arguments.
    static juce::Result parse (const juce::StringArray& args, RenderOptions& options);

    static juce::String getUsage();

    // Whether -o names a folder: it ends in '/' or is an existing folder.
    bool outputIsFolder() const;

    // The mode menu's rows as --editor-mode names them, top to bottom.
    static const juce::StringArray& modeMenuRows();
    // The knob readouts --editor-type names, in the order the session knows them.
    static const juce::StringArray& readouts();
};
