#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

#include "engine/WeaverEngine.h"
#include "plugin/EditHistory.h"
#include "plugin/EngineSync.h"
#include "plugin/ParameterIds.h"

// The one way edits reach the sound from the message thread: the editor's controls, preset
// loads and A/B switches. Every write is a parameter change inside a change gesture, so a host
// records touch and latch automation; the display engine then follows the parameter's new value
// at once through EngineSync, in the order and with the "redesign only what changed" rule the
// processor applies to the audio engine. A write is a whole gesture of its own (setOnce) or part
// of one that stays open until endHeldGestures() (drags). Changes that do not come from here
// (host automation, state loads) reach the display engine through followAll().
// Every user action written here is also one step of the edit history: the parameters it moved,
// from the first write until no gesture, batch or Action is open any more. Host automation and
// state loads do not pass here, so they are never recorded. Message thread only.
class SettingsWriter
{
public:
    SettingsWriter (juce::AudioProcessorValueTreeState& state, WeaverEngine& displayEngine);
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

    // Groups writes (and changes made beside this class, such as an A/B switch) into one step of
    // the history; the parameters are read when the outermost Action opens and when it closes.
    class Action
    {
    public:
        explicit Action (SettingsWriter& w);
        ~Action();
        Action (const Action&) = delete;
        Action& operator= (const Action&) = delete;

    private:
        SettingsWriter& writer;
    };

    // Undo and redo: every parameter of the step goes back (or forth) inside its own gesture.
    // False when there was nothing to do.
    bool undo();
    bool redo();
    // Records an edit that is not a parameter change (an A/B copy) as one step: `restore` puts it
    // back (true) or makes it again (false); `bytes` is what it holds, for the history's bound.
    void recordStep (std::function<void (bool undoing)> restore, std::size_t bytes);
    bool canUndo() const noexcept;
    bool canRedo() const noexcept;
    const EditHistory& history() const noexcept { return edits; }
    // Forgets the history (a state load: undoing into another project would be wrong). Safe from
    // any thread: the message thread clears it before its next use.
    void forgetHistory() noexcept { historyStale.store (true); }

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
    void write (juce::RangedAudioParameter* p, float realValue);
    void follow (const juce::RangedAudioParameter* p);
    void openStep();
    void closeStepIfIdle();
    void readAll (std::vector<float>& into) const;
    bool replay (bool undoing);
    void dropStaleHistory() noexcept;

    juce::AudioProcessorValueTreeState& state;
    WeaverEngine& displayEngine;
    std::array<std::array<juce::RangedAudioParameter*, ParamIDs::kParamsPerBand>, ParamIDs::kNumBands> bands {};
    std::array<juce::RangedAudioParameter*, ParamIDs::kNumGlobalParams> globalParams {};
    std::vector<juce::RangedAudioParameter*> held;
    int batchDepth = 0;
    bool batchFollowPending = false;

    // Every parameter by its processor index, for reading whole steps.
    std::vector<juce::RangedAudioParameter*> byIndex;
    EditHistory edits;
    std::vector<float> stepStart, stepEnd;
    bool stepOpen = false;
    bool replaying = false;
    int actionDepth = 0;
    int selectedIndex = -1;
    std::atomic<bool> historyStale { false };
};
