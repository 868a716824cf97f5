#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "engine/SpectrumAnalyzer.h"
#include "engine/WeaverEngine.h"
#include "plugin/AbComparison.h"
#include "plugin/EngineSync.h"
#include "analysis/InputTap.h"
#include "plugin/ModeSwitchFade.h"
#include "plugin/ParameterLayout.h"
#include "plugin/ProgramList.h"
#include "plugin/RingDelay.h"
#include "plugin/SettingsWriter.h"

// The plug-in's audio processor: parameters, two engines (one for audio, one for drawing), the
// analyzer feed, a constant-latency path and the dry/wet mix.
class LucentWeaverProcessor : public juce::AudioProcessor,
                              private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kNumBands = WeaverEngine::kNumBands;
    static constexpr int kMaxSubBlock = 128;

    // The editor comes from the layer above through a factory; without one there is none
    // (tests and tools that only need the sound).
    using EditorFactory = juce::AudioProcessorEditor* (*) (LucentWeaverProcessor&);
    // The host's program list likewise (the factory presets); without one there is one program.
    using ProgramsFactory = std::unique_ptr<ProgramList> (*) (LucentWeaverProcessor&);

    explicit LucentWeaverProcessor (EditorFactory editorFactory = nullptr, ProgramsFactory programsFactory = nullptr);
    ~LucentWeaverProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::String getBandParamID (int i);
    static juce::String getBandQParamID (int i);
    static juce::String getBandTypeParamID (int i);
    static juce::String getBandSlopeParamID (int i);

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // The host's own bypass: the input delayed by the reported latency, like "active" off.
    using AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Offline renders (a host's export, vela-render) are a pure function of the input, the
    // settings and the automation: the engine designs matched bells on the audio thread then,
    // instead of taking them from the design thread whenever they are ready.
    void setNonRealtime (bool isNonRealtime) noexcept override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    // How long the sound goes on after the input stops: the longest ring of any sounding band (to
    // -100 dB), with the colouration stage's in Console and Master Tube, as designed now.
    static constexpr double kMaxTailSeconds = 30.0;
    double getTailLengthSeconds() const override { return std::min (audioEngine.getTailSeconds(), kMaxTailSeconds); }

    // The factory presets, when the entry point gave them. A program change from a host's thread
    // other than the message thread is applied on the message thread.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int index) override;
    // Without a list, VST3 hosts list the one program, and the format's validator rejects it
    // without a name.
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Applies the routing a loaded tree holds to both engines (a state load, from any thread).
    void applyBandRoutingFromState (const juce::ValueTree& root);

    double getCurrentSampleRate() const noexcept { return currentSampleRate; }

private:
    // Held from the destructor's start until the parameter tree below is gone (declared first,
    // so destroyed last): see the destructor.
    std::optional<juce::MessageManagerLock> teardownLock;

public:
    juce::AudioProcessorValueTreeState apvts;
    WeaverEngine audioEngine { true, false };
    WeaverEngine displayEngine { false, true };
    SpectrumAnalyzer analyzer;
    // How many editors show the spectrum; the audio thread feeds the analyzer only while one does.
    std::atomic<int> spectrumViewers { 0 };
    // Listening to the input: the match capture and the resonance finder (the editor starts them and reads them).
    InputTap inputTap;

    // Set by the editor to audition the selected band.
    std::atomic<bool> isolateRequested { false };

    // Counts moves of any band parameter, from whichever thread set it, so that an editor can
    // tell that nothing moved without reading all 484 of them.
    std::atomic<std::uint32_t> bandSettingsMoves { 0 };

    // The message thread's one write path: the editor, preset loads and A/B write through it.
    SettingsWriter settings { apvts, displayEngine, audioEngine };

    // A/B comparison slots; not part of the saved state. A switch is one step of the history,
    // which reads the routing the engines play before and after it.
    AbComparison abComparison { apvts, [this]
                                {
                                    applyBandRoutingFromState (apvts.state);
                                    settings.followAll();
                                } };

private:
    EditorFactory editorFactory = nullptr;
    std::unique_ptr<ProgramList> programs;
    std::atomic<int> currentProgram { 0 };
    // Program changes that arrive off the message thread.
    struct ProgramLoader : juce::AsyncUpdater
    {
        explicit ProgramLoader (LucentWeaverProcessor& p) : owner (p) {}
        ~ProgramLoader() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        LucentWeaverProcessor& owner;
        std::atomic<int> pending { -1 };
    } programLoader { *this };
    // The program a restored state's preset name is (else the first), so a host that sends it
    // again, or selects the first as hosts do on load, changes nothing.
    void followProgramOfState();

    struct BandParams
    {
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* type = nullptr;
        std::atomic<float>* slope = nullptr;
    };

    void processChunk (juce::AudioBuffer<float>& buffer);
    void processPiece (juce::AudioBuffer<float>& buffer);
    void applyGlobalsThroughFade (bool resuming) noexcept;
    // Whether the wanted mode or (audible) flavour differs from the one the engine plays.
    bool switchWanted (const EngineSync::Globals& wanted) const noexcept;
    void processBypassed (juce::AudioBuffer<float>& buffer);
    static void zeroNonFiniteInput (juce::AudioBuffer<float>& buffer) noexcept;
    EngineSync::Globals currentGlobals() const noexcept;
    int preparedLatency() const noexcept; // the oversampler's delay, whole samples at the host rate
    EngineSync::Band currentBand (int band) const noexcept;
    bool bandsNeedSync() noexcept;
    void syncBandsIntoEngine (int numSamples);
    void applyBallast (juce::AudioBuffer<float>& buffer);
    void feedAnalyzer (juce::AudioBuffer<float>& buffer);

    std::atomic<float>* selectedBandParam = nullptr;
    std::atomic<float>* activeParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* eqModeParam = nullptr;
    std::atomic<float>* consoleParam = nullptr;
    std::atomic<float>* sustainParam = nullptr;
    std::atomic<float>* shelfDipParam = nullptr;
    std::array<BandParams, kNumBands> bandParams;

    // Set when any band parameter moves (after its raw value is stored), so an idle block can
    // skip the per-band work.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    std::atomic<bool> bandParamsMoved { true };
    std::atomic<bool> renderingOffline { false };
    int rampingBands = 0;
    bool forceBandSync = true;

    juce::AudioBuffer<float> dryBuffer;
    std::array<RingDelay, 2> dryDelay;
    std::array<RingDelay, 2> ballastDelay;
    bool ballastActive = false;
    bool bypassed = false;   // the last block took the bypassed path
    ModeSwitchFade modeFade;

    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, kNumBands> gainSmoothers;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, kNumBands> qSmoothers;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, kNumBands> slopeSmoothers;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother;

    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LucentWeaverProcessor)
};
