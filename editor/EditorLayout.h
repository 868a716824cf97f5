#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every child of the editor goes, as a pure function of the display flags and the
// editor's logical size. The interface scale never enters here: it is a transform on the whole
// editor, so all rectangles are logical pixels.
struct EditorLayoutFlags
{
    bool listMode = false;
    bool overlayMode = false;
    bool consoleStripStyle = true;
};

struct EditorLayout
{
    using Rect = juce::Rectangle<int>;

    static constexpr int kNumBandKnobs = 4; // SELECT, GAIN, SLOPE, Q
    // The header across the top: the logo, history, mode and presets; a right-click opens its menu.
    static constexpr int kHeaderHeight = 53;

    // The EQ graph: what the graph paints and what its hit tests use, so both agree.
    juce::Rectangle<float> graphArea;
    // The graph's range switch, in the plot's top right corner.
    Rect graphRange;
    Rect findButton;   // left of the range switch

    Rect presetBar;
    // The sound's character, in the header in every display mode: the mode control, and the
    // area that also holds the mode's small knob to its left.
    Rect modeControl, character;
    // Undo and redo, in the header left of the character controls.
    Rect undoButton, redoButton;
    std::array<Rect, kNumBandKnobs> knobTitles, knobs, knobValues;
    bool bandKnobsVisible = true;

    Rect bandPanel;                 // both band panels share it
    bool bandListVisible = false;
    bool bandStripVisible = false;
    Rect viewSwitch;
    bool viewSwitchVisible = false;

    Rect active, iso, reset, list, help, uiScale, overlay;
    Rect mixTitle, mixKnob, mixValue, abSwitch;
    Rect velaBandPanel;
    bool velaBandPanelVisible = false;
    Rect tutorial;

    // Top of the full-width strip a mode switch repaints.
    int lowerStripTop = 0;

    static EditorLayout compute (EditorLayoutFlags flags, int width, int height);

    // The graph rectangle alone (the same value compute() gives).
    static juce::Rectangle<float> graphAreaFor (bool overlayMode, int width, int height);
};
