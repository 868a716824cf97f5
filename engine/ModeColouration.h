#pragma once

#include "engine/BiquadStage.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

// The global analog-style stage that runs after the band loop.
//
// Console (mode 1) and Master Tube (mode 5) only; every other mode leaves the block untouched.
// Chain: 2x upsample -> pre-emphasis -> curve -> de-emphasis -> makeup (channels 0 and 1) ->
// downsample -> transformer EQ (all channels) -> console flavour polynomial -> DC blocker
// (channels 0 and 1, double precision).
//
// Threading: everything runs on the thread that processes the engine. prepare() allocates and
// calibrates the makeup gain of every mode and flavour; updateGlobalSaturation(),
// updateTransformerFilter(), clearState() and process() neither allocate nor calibrate at the
// prepared rate, so the processor may call them on the audio thread between blocks.
class ModeColouration
{
public:
    // Mode and flavour values as the "eqMode" and "vintageConsole" parameters number them.
    static constexpr int kConsoleMode = 1;
    static constexpr int kMasterTubeMode = 5;
    static constexpr int kBritish = 0;
    static constexpr int kAmerican = 1;
    static constexpr int kAir = 2;

    // The DC blocker's corner: y[n] = R y[n-1] + x[n] - x[n-1], R = 1 - 2 pi corner / fs. Low
    // enough that the transformers' low lift still shows at 20 Hz (a 20 Hz corner took 2.6 dB
    // there and turned the lift into a cut below 80 Hz).
    static constexpr double kDcBlockerCornerHz = 5.0;

    // One first-order section: y[n] = b0 x[n] + b1 x[n-1] - a1 y[n-1].
    struct FirstOrderCoefficients
    {
        float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    };

    ModeColouration();
    ~ModeColouration();

    ModeColouration (const ModeColouration&) = delete;
    ModeColouration& operator= (const ModeColouration&) = delete;

    // Builds the transformer filter (a 1 kHz all-pass until updateTransformerFilter designs it),
    // the DC blocker and the 2x oversampler for the given channel count and maximum block size,
    // and calibrates the makeup gains for the rate.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Zeroes the saturation, transformer and DC blocker states and resets the oversampler.
    void clearState() noexcept;

    // Pre/post emphasis, curve constants and makeup gain for a mode and flavour. The makeup comes
    // from the table prepare() filled; at any other rate (or before prepare) it is calibrated
    // here, which takes 0.2 s of signal. Clears the saturation filter states; the oversampler
    // and DC blocker keep theirs.
    void updateGlobalSaturation (int mode, int flavour, double sampleRate) noexcept;

    // Designs the transformer EQ for Console (by flavour) and Master Tube; other modes keep the
    // current design. Does nothing before prepare().
    void updateTransformerFilter (int mode, int flavour) noexcept;

    // Runs the global stage in place. driveSum is the sum, over the bands processed in this
    // block with a positive dynamic gain, of (dynamic gain in dB / 12).
    void process (juce::dsp::AudioBlock<float>& block, int mode, int flavour, float driveSum) noexcept;

    juce::dsp::Oversampling<float>* getOversampler() const noexcept { return oversampler.get(); }

    // Delay the oversampled path adds, in base-rate samples (a whole number); 0 before prepare().
    float getLatencyInSamples() const noexcept;

    // Read-outs.
    bool isPrepared() const noexcept { return prepared; }
    float getCurveConstant() const noexcept { return mu; }
    float getMakeupGain() const noexcept { return makeup; }
    FirstOrderCoefficients getPreFilter() const noexcept { return pre; }
    FirstOrderCoefficients getPostFilter() const noexcept { return post; }

    // British curve drive for a block's drive sum: min(0.09 D, 0.6), and 0 for D <= 0.
    static float getBritishDrive (float driveSum) noexcept;

    // The saturation curves, applied to the pre-emphasised sample u.
    static float britishCurve (float u, float drive) noexcept;
    static float americanCurve (float u, float mu) noexcept;
    static float airCurve (float u, float mu) noexcept;
    static float masterTubeCurve (float u, float k) noexcept;

private:
    struct FirstOrderState
    {
        float x1 = 0.0f, y1 = 0.0f;
    };

    struct DcBlockerState
    {
        double x1 = 0.0, y1 = 0.0;
    };

    void processChunk (juce::dsp::AudioBlock<float>& block, int mode, int flavour, float drive) noexcept;
    void saturateOversampled (juce::dsp::AudioBlock<float>& upBlock, size_t numChannels,
                              int mode, int flavour, float drive) noexcept;
    template <typename Curve>
    void saturateChannel (float* data, size_t numSamples, size_t channel, Curve&& curve) noexcept;
    // Makeup gains by calibration: Console by flavour, Master Tube, and the curve-free modes.
    static constexpr int kNumCalibrations = 5;
    static int calibrationIndex (int mode, int flavour) noexcept;
    static float calibrateMakeup (int mode, int flavour, double sampleRate) noexcept;
    void setTransformerDesign (const std::array<double, 6>& design) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    std::vector<BiquadStage> transformer; // one double-precision stage per channel pair

    FirstOrderCoefficients pre, post;
    std::array<FirstOrderState, 2> preState {}, postState {};
    float mu = 1.0f / 15.0f;
    float tubeK = 0.037f;
    float makeup = 1.0f;
    std::array<float, kNumCalibrations> makeupTable {};
    double makeupTableRate = 0.0;

    std::array<DcBlockerState, 2> dcState {};
    double dcR = 0.0;

    double sampleRate = 44100.0;
    size_t maxBlockSize = 0;
    size_t numChannels = 0;
    bool prepared = false;
};
