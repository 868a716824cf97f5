#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/ParameterIds.h"
#include "presets/PresetFile.h"

#include <memory>
#include <vector>

class LucentWeaverProcessor;

// Lists the embedded factory presets and the user's preset files, loads a preset into the
// parameters and both engines, saves the current sound as a user preset, and remembers what the
// current preset set (the snapshot) so the preset bar can tell when the sound has changed since.
// Message thread only.
class PresetManager
{
public:
    struct Info
    {
        juce::String name;
        juce::String category;
        bool isFactory = false;
        juce::File file;          // user presets only
        int resourceIndex = -1;   // index into WrenEQData::namedResourceList, factory presets only
    };

    static constexpr int kNumSnapshotValues = ParamIDs::kNumPresetGlobals + ParamIDs::kParamsPerBand * ParamIDs::kNumBands;
    static constexpr float kChangeTolerance = 5.0e-4f;

    // Uses the user preset folder under the documents folder.
    explicit PresetManager (LucentWeaverProcessor& processor);
    // Uses the given folder for user presets (tests, tools).
    PresetManager (LucentWeaverProcessor& processor, const juce::File& userPresetFolder);

    const juce::File& getUserPresetFolder() const noexcept { return userFolder; }

    // Rebuilds the list: factory presets in resource order, then user presets by name. A file
    // that is not a complete preset document (cut off mid-write, say) is not listed.
    void rescan();

    // Sets every band to its defaults, then applies the preset's globals and bands, the channel
    // routing of both engines and the "bandChannel" property; brings the display engine in step.
    void applyXml (const juce::XmlElement& xml);

    // The normalised values the preset sets: mix, eqMode, vintageConsole, punchySustain, shelfDip,
    // then gain, Q, type, slope of bands 0..120; defaults where the preset says nothing.
    void captureSnapshotFromXml (const juce::XmlElement& xml);

    // The parsed XML of a list entry, or null when it cannot be read.
    std::unique_ptr<juce::XmlElement> readPresetXml (const Info& info) const;

    // Reads, applies and captures an entry and makes it current. False (nothing changed) when the
    // entry cannot be read or is not a preset.
    bool loadPreset (const Info& info);

    // Saves the current sound under the trimmed name, in the file PresetFile::saveTargetFor picks
    // (the full name is kept inside the file). False when the name is empty or the folder or file
    // cannot be written; the list, current name and snapshot then stay as they were.
    bool saveCurrentAsUserPreset (const juce::String& name);

    // Takes the current name from the state's "wrenPresetName" and captures the snapshot of the
    // listed preset of exactly that name (parameters untouched); empty snapshot when none is listed.
    void restoreCurrentFromState();

    // First entry whose name equals the given one exactly, or null.
    const Info* findPreset (const juce::String& presetName) const;

    // True when a preset is current, the snapshot is filled and a parameter has moved away from it.
    bool hasChangedSinceSnapshot() const;

    LucentWeaverProcessor& processor;
    std::vector<Info> presets;
    juce::String currentName;
    std::vector<float> snapshot;

private:
    // The normalised value every snapshot parameter ends on under the sound.
    std::vector<float> targetValues (const PresetFile::Sound& sound, bool globalsFromDefaults) const;
    void setCurrent (const juce::String& presetName);
    std::unique_ptr<juce::XmlElement> createElementForCurrentSound (const juce::String& presetName) const;

    juce::File userFolder;
    // The parameters in snapshot order.
    std::vector<juce::RangedAudioParameter*> snapshotParams;
};
