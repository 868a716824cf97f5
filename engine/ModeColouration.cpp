#include "engine/ModeColouration.h"

#include <algorithm>
#include <cmath>

namespace
{
// Oversampler: one 2x half-band polyphase IIR stage. Transition widths are normalised to the
// oversampled rate, so the up filter reaches -90 dB at 0.55 fs and the down filter -75 dB at
// 0.56 fs (fs = base rate).
constexpr float kUpTransition = 0.05f;
constexpr float kUpStopbandDb = -90.0f;
constexpr float kDownTransition = 0.06f;
constexpr float kDownStopbandDb = -75.0f;

// Emphasis shelf: corner 300 Hz on the bilinear-warped axis (t = tan (pi 300 / fs)), +3 dB
// towards 0 Hz.
constexpr double kEmphasisCornerHz = 300.0;
constexpr double kEmphasisGain = 1.4125375446227544;

constexpr float kMuDefault = 1.0f / 15.0f;
constexpr float kMuAir = 1.0f / 24.0f;
constexpr float kTubeSquare = 0.037f;

constexpr float kBritishDrivePerUnit = 0.09f;
constexpr float kBritishDriveMax = 0.6f;
constexpr float kBritishCalibrationDrive = 0.075f;


// Makeup calibration: 0.2 s of a 0.5-amplitude 1 kHz sine; the first 0.1 s settles the filters.
constexpr double kCalibrationFrequency = 1000.0;
constexpr double kCalibrationAmplitude = 0.5;
constexpr double kCalibrationSeconds = 0.2;
constexpr double kCalibrationSettleSeconds = 0.1;

inline float runFirstOrder (const ModeColouration::FirstOrderCoefficients& c, float& x1, float& y1, float x) noexcept
{
    const float y = c.b0 * x + c.b1 * x1 - c.a1 * y1;
    x1 = x;
    y1 = y;
    return y;
}

bool hasGlobalStage (int mode) noexcept
{
    return mode == ModeColouration::kConsoleMode || mode == ModeColouration::kMasterTubeMode;
}

int clampFlavour (int flavour) noexcept
{
    return juce::jlimit (ModeColouration::kBritish, ModeColouration::kAir, flavour);
}

struct Emphasis
{
    ModeColouration::FirstOrderCoefficients pre, post;
};

// Pre-emphasis H(s) = (s + G t) / (s + t) with the bilinear s = (1 - z^-1) / (1 + z^-1) and
// t = tan (pi 300 / fs): G = +3 dB at 0 Hz, 0 dB at Nyquist. The post filter is its exact
// inverse, so for a linear curve the pair cancels. Only Console emphasises; elsewhere both are
// the identity.
Emphasis emphasisFor (int mode, double fs) noexcept
{
    if (mode != ModeColouration::kConsoleMode)
        return {};

    const double t = std::tan (juce::MathConstants<double>::pi * kEmphasisCornerHz / fs);
    const double b0 = (kEmphasisGain * t + 1.0) / (t + 1.0);
    const double b1 = (kEmphasisGain * t - 1.0) / (t + 1.0);
    const double a1 = (t - 1.0) / (t + 1.0);
    return { { (float) b0, (float) b1, (float) a1 }, { (float) (1.0 / b0), (float) (a1 / b0), (float) (b1 / b0) } };
}
} // namespace

ModeColouration::ModeColouration() = default;
ModeColouration::~ModeColouration() = default;

//==============================================================================
float ModeColouration::getBritishDrive (float driveSum) noexcept
{
    if (! (driveSum > 0.0f))
        return 0.0f;

    return std::min (kBritishDrivePerUnit * driveSum, kBritishDriveMax);
}

// u' = (u (1 + d) + 0.12 d (u (1 + d))^2) / (1 + d): a drive-dependent square term.
float ModeColouration::britishCurve (float u, float drive) noexcept
{
    const float gain = 1.0f + drive;
    const float v = u * gain;
    return (v + 0.12f * drive * v * v) / gain;
}

// u' = u + (tanh (u (1 + mu)) - u) mu: a little tanh mixed in.
float ModeColouration::americanCurve (float u, float mu) noexcept
{
    return u + (std::tanh (u * (1.0f + mu)) - u) * mu;
}

// v = u (1 + mu); u' = v / sqrt (0.5 mu v^2 + 1) / (1 + mu): symmetric soft compression.
float ModeColouration::airCurve (float u, float mu) noexcept
{
    const float gain = 1.0f + mu;
    const float v = u * gain;
    return v / std::sqrt (v * v * mu * 0.5f + 1.0f) / gain;
}

// u' = k u^2 + u + 0.005 u^3, then the part beyond +-1.05 is scaled by 0.1.
float ModeColouration::masterTubeCurve (float u, float k) noexcept
{
    constexpr float knee = 1.05f;
    constexpr float slopeAboveKnee = 0.1f;

    float y = k * u * u + u + 0.005f * u * u * u;

    if (y > knee)
        y = knee + slopeAboveKnee * (y - knee);
    else if (y < -knee)
        y = -knee + slopeAboveKnee * (y + knee);

    return y;
}

//==============================================================================
void ModeColouration::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    maxBlockSize = std::max<size_t> (1, spec.maximumBlockSize);
    numChannels = std::max<size_t> (1, spec.numChannels);

    // A 1 kHz all-pass until updateTransformerFilter() gives the mode's design (below Nyquist at
    // any rate a host may ask for).
    transformer.assign ((numChannels + 1) / 2, BiquadStage {});
    setTransformerDesign (juce::dsp::IIR::ArrayCoefficients<double>::makeAllPass (sampleRate, std::min (1000.0, 0.45 * sampleRate)));

    dcR = 1.0 - juce::MathConstants<double>::twoPi * kDcBlockerCornerHz / sampleRate;

    // The channel-count constructor starts with a pass-through stage: replace it by the one
    // half-band stage. Integer latency adds a fractional delay so that L is a whole number.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (numChannels);
    oversampler->clearOversamplingStages();
    oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                       kUpTransition, kUpStopbandDb, kDownTransition, kDownStopbandDb);
    oversampler->setUsingIntegerLatency (true);
    oversampler->initProcessing (maxBlockSize);
    oversampler->reset();

    // A mode or flavour switch then only looks its makeup up: the calibration stays off the
    // audio thread.
    for (int mode : { kConsoleMode, kMasterTubeMode, 0 })
        for (int flavour = kBritish; flavour <= (mode == kConsoleMode ? kAir : kBritish); ++flavour)
            makeupTable[(size_t) calibrationIndex (mode, flavour)] = calibrateMakeup (mode, flavour, sampleRate);
    makeupTableRate = sampleRate;

    prepared = true;
    clearState();
}

void ModeColouration::clearState() noexcept
{
    preState = {};
    postState = {};
    dcState = {};
    for (auto& stage : transformer)
        stage.reset();

    if (oversampler != nullptr)
        oversampler->reset();
}

//==============================================================================
void ModeColouration::updateGlobalSaturation (int mode, int flavour, double newSampleRate) noexcept
{
    const double fs = newSampleRate > 0.0 ? newSampleRate : sampleRate;
    flavour = clampFlavour (flavour);

    const auto emphasis = emphasisFor (mode, fs);
    pre = emphasis.pre;
    post = emphasis.post;
    preState = {};
    postState = {};

    mu = flavour == kAir ? kMuAir : kMuDefault;
    tubeK = kTubeSquare;
    makeup = fs == makeupTableRate ? makeupTable[(size_t) calibrationIndex (mode, flavour)]
                                   : calibrateMakeup (mode, flavour, fs);
}

int ModeColouration::calibrationIndex (int mode, int flavour) noexcept
{
    if (mode == kConsoleMode)
        return clampFlavour (flavour);
    return mode == kMasterTubeMode ? 3 : 4;
}

float ModeColouration::calibrateMakeup (int mode, int flavour, double fs) noexcept
{
    const auto emphasis = emphasisFor (mode, fs);
    const float curveMu = clampFlavour (flavour) == kAir ? kMuAir : kMuDefault;
    FirstOrderState preRun, postRun;
    const auto total = (int) (kCalibrationSeconds * fs);
    const auto settle = (int) (kCalibrationSettleSeconds * fs);
    const double phaseStep = juce::MathConstants<double>::twoPi * kCalibrationFrequency / fs;

    double powerIn = 0.0, powerOut = 0.0;

    for (int n = 0; n < total; ++n)
    {
        const auto x = (float) (kCalibrationAmplitude * std::sin (phaseStep * n));
        const float u = runFirstOrder (emphasis.pre, preRun.x1, preRun.y1, x);
        float shaped = u;

        if (mode == kConsoleMode)
        {
            if (flavour == kBritish)       shaped = britishCurve (u, kBritishCalibrationDrive);
            else if (flavour == kAmerican) shaped = americanCurve (u, curveMu);
            else                           shaped = airCurve (u, curveMu);
        }
        else if (mode == kMasterTubeMode)
        {
            shaped = masterTubeCurve (u, kTubeSquare);
        }

        const float y = runFirstOrder (emphasis.post, postRun.x1, postRun.y1, shaped);

        if (n >= settle)
        {
            powerIn += (double) x * x;
            powerOut += (double) y * y;
        }
    }

    return powerOut > 1.0e-12 ? (float) std::sqrt (powerIn / powerOut) : 1.0f;
}

//==============================================================================
void ModeColouration::updateTransformerFilter (int mode, int flavour) noexcept
{
    if (! prepared || transformer.empty())
        return;

    // Designed and run in double: with float coefficients an 80 Hz shelf loses a hundredth of a
    // dB of its lift at 48 kHz and a tenth at 192 kHz to rounding next to z = 1.
    using Design = juce::dsp::IIR::ArrayCoefficients<double>;

    // Keep every design below Nyquist at low sample rates.
    const auto designFrequency = [this] (double hz) { return std::min (hz, 0.45 * sampleRate); };

    std::array<double, 6> design;

    if (mode == kConsoleMode)
    {
        switch (clampFlavour (flavour))
        {
            case kBritish:  design = Design::makeLowShelf (sampleRate, designFrequency (80.0), 0.7071, 1.0471286); break;
            case kAmerican: design = Design::makePeakFilter (sampleRate, designFrequency (2500.0), 0.5, 1.0592537); break;
            default:        design = Design::makeHighShelf (sampleRate, designFrequency (10000.0), 0.8, 1.0351422); break;
        }
    }
    else if (mode == kMasterTubeMode)
    {
        design = Design::makeLowShelf (sampleRate, designFrequency (80.0), 0.7071, 1.0715193);
    }
    else
    {
        return;
    }

    setTransformerDesign (design);
}

void ModeColouration::setTransformerDesign (const std::array<double, 6>& design) noexcept
{
    // New coefficients only: the running states are kept, and nothing is allocated.
    const double raw[6] = { design[0], design[1], design[2], design[3], design[4], design[5] };
    const auto coefficients = BiquadStage::Coefficients::fromUnnormalised (raw);
    for (auto& stage : transformer)
        stage.setCoefficients (coefficients);
}

//==============================================================================
float ModeColouration::getLatencyInSamples() const noexcept
{
    return oversampler != nullptr ? oversampler->getLatencyInSamples() : 0.0f;
}

void ModeColouration::process (juce::dsp::AudioBlock<float>& block, int mode, int flavour, float driveSum) noexcept
{
    if (! prepared || ! hasGlobalStage (mode))
        return;

    const auto channels = std::min (block.getNumChannels(), numChannels);
    const auto numSamples = block.getNumSamples();

    if (channels == 0 || numSamples == 0)
        return;

    // Filter tails decaying into denormals would cost far more than the stage itself.
    const juce::ScopedNoDenormals noDenormals;
    const float drive = getBritishDrive (driveSum);
    flavour = clampFlavour (flavour);

    // The oversampler holds at most the prepared block size: longer blocks go through in pieces.
    auto target = block.getSubsetChannelBlock (0, channels);

    for (size_t start = 0; start < numSamples; start += maxBlockSize)
    {
        auto chunk = target.getSubBlock (start, std::min (maxBlockSize, numSamples - start));
        processChunk (chunk, mode, flavour, drive);
    }
}

void ModeColouration::processChunk (juce::dsp::AudioBlock<float>& block, int mode, int flavour, float drive) noexcept
{
    const auto channels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    auto upBlock = oversampler->processSamplesUp (block);
    saturateOversampled (upBlock, std::min<size_t> (2, channels), mode, flavour, drive);
    oversampler->processSamplesDown (block);

    for (size_t ch = 0; ch < channels; ch += 2)
        BiquadStage::processCascade (&transformer[ch / 2], 1, block.getChannelPointer (ch),
                                     ch + 1 < channels ? block.getChannelPointer (ch + 1) : nullptr, (int) numSamples);

    if (mode == kConsoleMode && flavour != kAir)
    {
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);

            if (flavour == kBritish)
                for (size_t i = 0; i < numSamples; ++i)
                    data[i] = data[i] + 0.02f * data[i] * data[i];
            else
                for (size_t i = 0; i < numSamples; ++i)
                    data[i] = data[i] + 0.015f * data[i] * data[i] * data[i];
        }
    }

    // DC blocker H(z) = (1 - z^-1) / (1 - R z^-1), R = 1 - 2 pi kDcBlockerCornerHz / fs, in double.
    for (size_t ch = 0; ch < std::min<size_t> (2, channels); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        auto state = dcState[ch];

        for (size_t i = 0; i < numSamples; ++i)
        {
            const double x = data[i];
            const double y = dcR * state.y1 + x - state.x1;
            state.x1 = x;
            state.y1 = y;
            data[i] = (float) y;
        }

        dcState[ch] = state;
    }

    // A non-finite sample (from the input or an overflowing curve) would stay in the
    // oversampler's and filters' states for good: silence it and start the stage afresh.
    bool nonFinite = false;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (data[i]))
            {
                data[i] = 0.0f;
                nonFinite = true;
            }
        }
    }

    if (nonFinite)
        clearState();
}

void ModeColouration::saturateOversampled (juce::dsp::AudioBlock<float>& upBlock, size_t channels,
                                           int mode, int flavour, float drive) noexcept
{
    channels = std::min (channels, upBlock.getNumChannels());
    const auto numSamples = upBlock.getNumSamples();
    const float curveMu = mu;
    const float k = tubeK;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* data = upBlock.getChannelPointer (ch);

        if (mode == kMasterTubeMode)
            saturateChannel (data, numSamples, ch, [k] (float u) { return masterTubeCurve (u, k); });
        else if (flavour == kBritish)
            saturateChannel (data, numSamples, ch, [drive] (float u) { return britishCurve (u, drive); });
        else if (flavour == kAmerican)
            saturateChannel (data, numSamples, ch, [curveMu] (float u) { return americanCurve (u, curveMu); });
        else
            saturateChannel (data, numSamples, ch, [curveMu] (float u) { return airCurve (u, curveMu); });
    }
}

// Base-rate emphasis coefficients run unchanged at the doubled rate.
template <typename Curve>
void ModeColouration::saturateChannel (float* data, size_t numSamples, size_t channel, Curve&& curve) noexcept
{
    auto preRun = preState[channel];
    auto postRun = postState[channel];
    const auto preCoeffs = pre;
    const auto postCoeffs = post;
    const float gain = makeup;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const float u = runFirstOrder (preCoeffs, preRun.x1, preRun.y1, data[i]);
        data[i] = runFirstOrder (postCoeffs, postRun.x1, postRun.y1, curve (u)) * gain;
    }

    preState[channel] = preRun;
    postState[channel] = postRun;
}
