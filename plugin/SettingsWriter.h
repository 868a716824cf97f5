#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

#include "engine/WeaverEngine.h"
#include "plugin/EditHistory.h"
#include "plugin/EngineSync.h"
#include "plugin/ParameterIds.h"
#include "plugin/Sound.h"

// The one way edits reach the sound from the message thread: the editor's controls, preset
// loads, match applies, undo and A/B switches. Every parameter write is a change inside a change
// gesture, so a host records touch and latch automation; the display engine then follows the
// parameter's new value at once through EngineSync, in the order and with the "redesign only what
// changed" rule the processor applies to the audio engine. A write is a whole gesture of its own
// (setOnce) or part of one that stays open until endHeldGestures() (drags). The band routing,
// which is not a parameter, is written here too: into the state and both engines at once.
// Changes that do not come from here (host automation, state loads) reach the display engine
// through followAll(). Every write is reported to the edit history (EditHistory), which makes
// each user action one step. Message thread only.
class SettingsWriter
{
public:
    SettingsWriter (juce::AudioProcessorValueTreeState& state, WeaverEngine& displayEngine, WeaverEngine& audioEngine);
    ~SettingsWriter();

    SettingsWriter (const SettingsWriter&) = delete;
    SettingsWriter& operator= (const SettingsWriter&) = delete;

    // Lookups; null when the parameter does not exist.
    juce::RangedAudioParameter* band (ParamIDs::BandParam which, int bandIndex) const noexcept;
    juce::RangedAudioParameter* global (const char* id) const noexcept;

    // Real values; the fallback (or the table's default) when the parameter does not exist.
    float real (const juce::RangedAudioParameter* p, float fallback) const noexcept;
    float bandValue (ParamIDs::BandParam which, int bandIndex) const noexcept;
    EngineSync::Band bandSettings (int bandIndex) const noexcept;
    EngineSync::Globals globals() const noexcept;
    // "selectedBand", truncated and clamped to a valid band.
    int selectedBand() const noexcept;

    // begin, set, end. Real values are snapped to the parameter's steps and clamped.
    void setOnce (juce::RangedAudioParameter* p, float realValue);
    // Opens p's gesture on its first write and keeps it open.
    void setHeld (juce::RangedAudioParameter* p, float realValue);
    // All four settings of a band, type first, followed by one display update. Settings that
    // already hold their value are not written.
    void setBand (int bandIndex, const EngineSync::Band& settings, bool held);
    // Ends every held gesture, last opened first.
    void endHeldGestures();

    // Writes inside a batch reach the display engine once, when the outermost batch ends.
    class Batch
    {
    public:
        explicit Batch (SettingsWriter& w) noexcept : writer (w) { ++writer.batchDepth; }
        ~Batch();
        Batch (const Batch&) = delete;
        Batch& operator= (const Batch&) = delete;

    private:
        SettingsWriter& writer;
    };

    // The band routing both engines play (and the state holds), and its one writer: the state's
    // properties and both engines at once, recorded like any write.
    EngineSync::Routing routing() const;
    void setRouting (const EngineSync::Routing&);

    // A whole sound (a preset, a match): every parameter it moves in a gesture of its own, bands
    // it leaves empty back to their defaults, then every band's channel; one display update.
    void applySound (const Sound&);

    // The history of what was written here: undo, redo and grouping of writes into steps.
    EditHistory& history() noexcept { return edits; }
    const EditHistory& history() const noexcept { return edits; }

    // The display engine, for reading; it is written only through this class.
    const WeaverEngine& display() const noexcept { return displayEngine; }
    // Prepares the display engine for a new sample rate (its globals first, so the prepare
    // designs every band once under the right mode). True when it was prepared.
    bool prepareDisplay (double sampleRate);
    // Brings the display engine in step with every parameter: globals, then the bands.
    void followAll();
    void followBand (int bandIndex);
    // Shapes a band of the display engine only (the tutorial's demonstrations): no parameter is
    // written, so neither the sound nor the host sees it. followAll() puts it back.
    void preview (int bandIndex, const EngineSync::Band& settings);

private:
    // Whether p already holds the value, as its range clamps and snaps it.
    static bool holds (const juce::RangedAudioParameter& p, float realValue) noexcept;
    void applyRouting (const EngineSync::Routing&);
    void write (juce::RangedAudioParameter* p, float realValue);
    void follow (const juce::RangedAudioParameter* p);

    // What the history reads and calls here.
    EditHistory::Subject historySubject();
    void followReplay (const EngineSync::Routing* routing);

    juce::AudioProcessorValueTreeState& state;
    WeaverEngine& displayEngine;
    WeaverEngine& audioEngine;
    std::array<std::array<juce::RangedAudioParameter*, ParamIDs::kParamsPerBand>, ParamIDs::kNumBands> bands {};
    std::array<juce::RangedAudioParameter*, ParamIDs::kNumGlobalParams> globalParams {};
    std::vector<juce::RangedAudioParameter*> held;
    int batchDepth = 0;
    bool batchFollowPending = false;
    EditHistory edits;
};
