#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/ParameterIds.h"
#include "presets/PresetFile.h"

#include <memory>
#include <vector>

class LucentWeaverProcessor;

// The plug-in's presets: the list (PresetFile::list), loading a preset through the write path,
// saving the current sound as a user preset, and what the current preset set (the snapshot), so
// the preset bar can tell when the sound has changed since. Message thread only.
class PresetManager
{
public:

    static constexpr int kNumSnapshotValues = ParamIDs::kNumPresetGlobals + ParamIDs::kParamsPerBand * ParamIDs::kNumBands;
    static constexpr float kChangeTolerance = 5.0e-4f;

    // Uses the user preset folder under the documents folder.
    explicit PresetManager (LucentWeaverProcessor& processor);
    // Uses the given folder for user presets (tests, tools).
    PresetManager (LucentWeaverProcessor& processor, const juce::File& userPresetFolder);


    // Rebuilds the list (PresetFile::list).
    void rescan();

    // Applies the sound a preset document sets through the settings writer (SettingsWriter::applySound).
    void applyXml (const juce::XmlElement& xml);

    // The normalised values the preset sets: mix, eqMode, vintageConsole, punchySustain, shelfDip,
    // then gain, Q, type, slope of bands 0..120; defaults where the preset says nothing.
    void captureSnapshotFromXml (const juce::XmlElement& xml);

    // Reads, applies and captures an entry and makes it current. False (nothing changed) when the
    // entry cannot be read or is not a preset.
    bool loadPreset (const PresetFile::Entry& info);

    // Saves the current sound under the trimmed name, in the file PresetFile::saveTargetFor picks
    // (the full name is kept inside the file). False when the name is empty or the folder or file
    // cannot be written; the list, current name and snapshot then stay as they were.
    bool saveCurrentAsUserPreset (const juce::String& name);

    // Takes the current name from the state's "wrenPresetName" and captures the snapshot of the
    // listed preset of exactly that name (parameters untouched); empty snapshot when none is listed.
    void restoreCurrentFromState();

    // First entry whose name equals the given one exactly, or null.
    const PresetFile::Entry* findPreset (const juce::String& presetName) const;

    // True when a preset is current, the snapshot is filled and a parameter has moved away from it.
    bool hasChangedSinceSnapshot() const;

    LucentWeaverProcessor& processor;
    std::vector<PresetFile::Entry> presets;
    juce::String currentName;
    std::vector<float> snapshot;

private:
    // The normalised value every snapshot parameter takes under what the preset alone sets.
    std::vector<float> snapshotOf (const Sound& sound) const;
    void setCurrent (const juce::String& presetName);
    // The sound playing now: every preset global, and the bands that are shaped or routed.
    Sound currentSound() const;

    juce::File userFolder;
    // The parameters in snapshot order.
    std::vector<juce::RangedAudioParameter*> snapshotParams;
};
