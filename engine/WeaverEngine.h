#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "engine/BandLimits.h"
#include "engine/BiquadStage.h"
#include "engine/FrequencyTable.h"

class MatchedDesignThread;   // engine/MatchedDesignThread.h: background designer of analog-matched bells
class HpeqInstance;          // engine/HpeqInstance.h: one realisation of a bell band
class StateVariableChain;    // engine/StateVariableChain.h: the cut and band-pass chain of a band
struct BandResponseSnapshot; // engine/BandResponseSnapshot.h: published copy of one band's design,
class BandSnapshotArea;      //   the per-band slots
class SnapshotReader;        //   and a reader's hold on the newest

// The whole signal path of the equaliser: 121 semitone bands in series, band isolation,
// per-band bypass and mid/side routing, then the mode colouration.
//
// Threading: process(), the setters and every design run on one thread at a time (the audio
// thread for the audio engine, the message thread for the display engine). Bypass and routing
// are written from the message thread through atomics.
class WeaverEngine
{
public:
    // Filter kinds, modes and every setting's range: engine/BandLimits.h.
    static constexpr int kNumBands = BandLimits::kNumBands;
    static constexpr int kMaxStages = BiquadStage::kMaxPerBand;

    struct BandInfo
    {
        FrequencyTable::NoteName note;
        int octave;
        double frequency;
        std::string name;
    };

    using BandTable = std::array<BandInfo, kNumBands>;

    // Built once on first use; immutable afterwards and safe to read from any thread.
    static const BandTable& getBandTable();

    // "Bell", "Low Shelf", ... ; anything outside 0..7 reads "Bell".
    static const char* getFilterTypeName (int type);

    // Sound pressure level (dB) of the 75-phon equal-loudness contour at freq.
    static double iso226Spl (double freq) noexcept;

    WeaverEngine (bool withMatchedDesigner, bool withSnapshots);
    ~WeaverEngine();

    WeaverEngine (const WeaverEngine&) = delete;
    WeaverEngine& operator= (const WeaverEngine&) = delete;

    void prepare (const juce::dsp::ProcessSpec& spec);
    // Whether the block may hold NaN or infinities: the engine turns those into silence, unless
    // its caller has already done so for this very block (the scan is then paid once).
    enum class Input { Unchecked, Finite };
    void process (juce::dsp::AudioBlock<float>& block, Input input = Input::Unchecked);
    // NaN and infinities in data become 0; nothing is written when all n are finite.
    static void silenceNonFinite (float* data, int n) noexcept;

    // Zeroes every filter history and resets the oversampler; settings and designs stay.
    void clearState();
    // Forgets the mode colouration's filter and oversampler history, for a switch made in silence.
    void clearColourationState() noexcept;

    // Band settings. Indices outside 0..120 are ignored; values are clamped.
    void setBandGain (int band, float gainDb);      // -12..12 dB
    void setBandQ (int band, double q);             // BandLimits::kEngineMinQ..kEngineMaxQ
    void setBandFilterType (int band, int type);    // 0..7, others ignored
    void setBandSlope (int band, float slope);      // 0..1
    void setIsolate (bool on, int band);

    void updateFilterCoefficients (int band, bool publish);


    // Q reshaped by the EQ mode (and console flavour) from the band's gain.
    double applyModeQ (double q, float gainDb) const noexcept;
    void updateGlobalSaturation();
    void updateTransformerFilter();

    // Global mode fields. The setters only store; the caller then runs the update functions.
    int getEqMode() const noexcept;
    void setEqMode (int mode) noexcept;
    int getConsoleFlavour() const noexcept;
    void setConsoleFlavour (int flavour) noexcept;
    void setPunchySustain (float sustain) noexcept;
    float getShelfDip() const noexcept;
    void setShelfDip (float dip) noexcept;

    // Per-band bypass and routing (0 both channels, 1 side only, 2 mid only), written from the
    // message thread while audio may run.
    bool isBandBypassed (int band) const noexcept;
    void setBandBypass (int band, bool bypassed) noexcept;
    int getBandChannel (int band) const noexcept;
    // Atomic exchange that keeps the routed-band count in step; returns the previous routing.
    int exchangeBandChannel (int band, int channel) noexcept;
    int getRoutedBandCount() const noexcept;

    // Read-outs for the processor and the editor.
    bool isPrepared() const noexcept;
    int getPrepareCounter() const noexcept;
    double getSampleRate() const noexcept;
    float getBandGain (int band) const noexcept;
    double getBandQ (int band) const noexcept;
    int getBandFilterType (int band) const noexcept;
    float getBandSlope (int band) const noexcept;
    bool isIsolating() const noexcept;
    int getIsolatedBand() const noexcept;
    bool hasOversampler() const noexcept;
    float getOversamplerLatency() const noexcept;   // samples at the base rate

    // Synchronous designs (offline renders, where output must depend on nothing but the input,
    // the settings and the automation): matched bells are designed on the engine's own thread
    // once a band's setting has stood for 128 samples of audio, instead of by the design thread
    // whenever it is ready; prepare() and turning it on design every one due at once. Engine
    // thread only; without the designer it does nothing.
    void setSynchronousDesigns (bool synchronous);
    bool hasSynchronousDesigns() const noexcept;
    // True when the band plays a matched design now (for tests and diagnostics).
    bool isBandMatched (int band) const noexcept;

    // True while the matched-bell designer still owes an answer to a posted request (for tests
    // and diagnostics; always false without the designer).
    bool hasPendingMatchedDesigns() const noexcept;

    // How long the bands ring after the input stops, as designed now: the longest time any
    // sounding band takes to fall by 100 dB (engine/RingTime.h). Updated by prepare() and, a few
    // redesigned bands a block, at the start of every block; readable from any thread.
    double getTailSeconds() const noexcept;

    // Sum of (dynamic gain / 12) over the boosted bands of the last processed block; drives the
    // console saturation.
    float getLastDriveSum() const noexcept;

    // Response snapshots, in an engine built with them (the display engine). A reader holds the
    // newest snapshot of a band until it goes out of scope (engine/BandResponseSnapshot.h).
    bool hasSnapshots() const noexcept;
    SnapshotReader readBandSnapshot (int band) const noexcept;

    // The engine's state (engine/WeaverEngineImpl.h); opaque outside the engine's own files.
    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
