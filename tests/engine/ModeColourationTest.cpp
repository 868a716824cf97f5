#include "engine/ModeColouration.h"
#include "tests/common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;
constexpr size_t kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

enum Mode { Normal = 0, Console = 1, Punchy = 2, Modern = 3, MasterClean = 4, MasterTube = 5 };
enum Flavour { British = 0, American = 1, Air = 2 };

using Complex = std::complex<double>;

std::unique_ptr<ModeColouration> makeStage (int mode, int flavour, double fs = kFs, juce::uint32 channels = 2)
{
    auto stage = std::make_unique<ModeColouration>();
    stage->prepare ({ fs, (juce::uint32) kBlock, channels });
    stage->updateGlobalSaturation (mode, flavour, fs);
    stage->updateTransformerFilter (mode, flavour);
    return stage;
}

std::vector<float> sine (double frequency, double amplitude, size_t length, double fs = kFs)
{
    std::vector<float> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = (float) (amplitude * std::sin (2.0 * kPi * frequency * (double) n / fs));
    return x;
}

// Feeds the same signal to every channel in 512-sample blocks; returns channel 0.
std::vector<float> runStage (ModeColouration& stage, int mode, int flavour, float driveSum,
                             const std::vector<float>& input, size_t channels = 2)
{
    std::vector<float> out (input.size());
    juce::AudioBuffer<float> buffer ((int) channels, (int) kBlock);

    for (size_t start = 0; start < input.size(); start += kBlock)
    {
        const auto n = std::min (kBlock, input.size() - start);
        for (size_t ch = 0; ch < channels; ++ch)
            std::memcpy (buffer.getWritePointer ((int) ch), input.data() + start, n * sizeof (float));

        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), channels, n);
        stage.process (block, mode, flavour, driveSum);
        std::memcpy (out.data() + start, buffer.getReadPointer (0), n * sizeof (float));
    }

    return out;
}

// Amplitude of the component at f over x[start .. start + length): single-bin DFT. Callers pick
// lengths holding a whole number of periods, so no window is needed.
double toneAmplitude (const std::vector<float>& x, size_t start, size_t length, double frequency, double fs)
{
    Complex sum;
    const double w = 2.0 * kPi * frequency / fs;
    for (size_t n = 0; n < length; ++n)
        sum += (double) x[start + n] * std::polar (1.0, -w * (double) n);
    return 2.0 * std::abs (sum) / (double) length;
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Analog prototypes of the transformer EQs, evaluated on the bilinear-warped axis
// Omega = tan (pi f / fs) / tan (pi f0 / fs); A = sqrt (linear gain).
double lowShelfMagnitude (double f, double f0, double q, double gain, double fs)
{
    const double a = std::sqrt (gain);
    const Complex s (0.0, std::tan (kPi * f / fs) / std::tan (kPi * f0 / fs));
    return std::abs (a * (s * s + std::sqrt (a) / q * s + a) / (a * s * s + std::sqrt (a) / q * s + 1.0));
}

double highShelfMagnitude (double f, double f0, double q, double gain, double fs)
{
    const double a = std::sqrt (gain);
    const Complex s (0.0, std::tan (kPi * f / fs) / std::tan (kPi * f0 / fs));
    return std::abs (a * (a * s * s + std::sqrt (a) / q * s + 1.0) / (s * s + std::sqrt (a) / q * s + a));
}

double peakMagnitude (double f, double f0, double q, double gain, double fs)
{
    const double a = std::sqrt (gain);
    const Complex s (0.0, std::tan (kPi * f / fs) / std::tan (kPi * f0 / fs));
    return std::abs ((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
}

// DC blocker (1 - z^-1) / (1 - R z^-1), R = 1 - 2 pi 5 / fs.
double dcBlockerMagnitude (double f, double fs)
{
    const double r = 1.0 - 2.0 * kPi * 5.0 / fs;
    const Complex z1 = std::polar (1.0, -2.0 * kPi * f / fs);
    return std::abs ((1.0 - z1) / (1.0 - r * z1));
}

Complex firstOrderResponse (const ModeColouration::FirstOrderCoefficients& c, double f, double fs)
{
    const Complex z1 = std::polar (1.0, -2.0 * kPi * f / fs);
    return ((double) c.b0 + (double) c.b1 * z1) / (1.0 + (double) c.a1 * z1);
}

// The makeup calibration redone from its definition, in double.
double referenceMakeup (int mode, int flavour, double fs)
{
    const double g = 1.4125375446227544, t = std::tan (300.0 * kPi / fs);
    double b0 = 1, b1 = 0, a1 = 0;
    if (mode == Console)
    {
        b0 = (g * t + 1) / (t + 1);
        b1 = (g * t - 1) / (t + 1);
        a1 = (t - 1) / (t + 1);
    }
    const double mu = flavour == Air ? 1.0 / 24.0 : 1.0 / 15.0;

    auto curve = [&] (double u)
    {
        if (mode == MasterTube)
        {
            double y = 0.037 * u * u + u + 0.005 * u * u * u;
            return y > 1.05 ? 1.05 + 0.1 * (y - 1.05) : (y < -1.05 ? -1.05 + 0.1 * (y + 1.05) : y);
        }
        if (mode != Console)
            return u;
        if (flavour == British)
            return (1.075 * u + 0.009 * (1.075 * u) * (1.075 * u)) / 1.075;
        if (flavour == American)
            return u + (std::tanh (u * (1 + mu)) - u) * mu;
        const double v = u * (1 + mu);
        return v / std::sqrt (v * v * mu * 0.5 + 1) / (1 + mu);
    };

    double px1 = 0, py1 = 0, qx1 = 0, qy1 = 0, pin = 0, pout = 0;
    const int total = (int) (0.2 * fs), settle = (int) (0.1 * fs);
    for (int n = 0; n < total; ++n)
    {
        const double x = 0.5 * std::sin (2 * kPi * 1000 * n / fs);
        const double u = b0 * x + b1 * px1 - a1 * py1;
        px1 = x; py1 = u;
        const double c = curve (u);
        // Post filter: the exact inverse of the pre filter.
        const double y = (c + a1 * qx1 - b1 * qy1) / b0;
        qx1 = c; qy1 = y;
        if (n >= settle) { pin += x * x; pout += y * y; }
    }
    return std::sqrt (pin / pout);
}
} // namespace

//==============================================================================
// The oversampler's filters, measured with sines through JUCE's running up and down stages:
// image rejection of the up stage and alias rejection of the down stage, each relative to the
// wanted tone. Bins are exact (1 Hz over one second), so no window is needed.
TEST (ModeColourationOversampler, UpStageRejectsImagesByNinetyDecibelsBeyondTheTransition)
{
    // Up: transition 0.05 of the doubled rate -> stopband from 0.55 fs, so every tone up to
    // 0.45 fs must have its image at fs - f0 at least 90 dB down.
    for (double f0 : { 1000.0, 10000.0, 18000.0, 21000.0, 21600.0 })
    {
        auto stage = makeStage (Console, British);
        auto* os = stage->getOversampler();
        ASSERT_NE (os, nullptr);

        const auto input = sine (f0, 0.5, 96000);
        std::vector<float> up;
        juce::AudioBuffer<float> buffer (2, (int) kBlock);

        for (size_t start = 0; start < input.size(); start += kBlock)
        {
            // The last block is partly past the signal's end: pad it with silence, never read on.
            const auto n = (int) std::min (kBlock, input.size() - start);
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input.data() + start, n);
            juce::dsp::AudioBlock<float> block (buffer);
            auto upBlock = os->processSamplesUp (block);
            up.insert (up.end(), upBlock.getChannelPointer (0), upBlock.getChannelPointer (0) + upBlock.getNumSamples());
            os->processSamplesDown (block);
        }

        const double rate = 2 * kFs;
        const double wanted = toneAmplitude (up, 96000, 96000, f0, rate);
        const double image = toneAmplitude (up, 96000, 96000, kFs - f0, rate);
        EXPECT_NEAR (toDb (wanted / 0.5), 0.0, 0.01) << f0;
        EXPECT_LT (toDb (image / wanted), -90.0) << f0;
    }
}

TEST (ModeColourationOversampler, DownStageRejectsAliasesBySeventyFiveDecibelsBeyondTheTransition)
{
    // Down: transition 0.06 of the doubled rate -> stopband from 0.56 fs. A tone written into the
    // oversampled block at fh > fs / 2 folds to fs - fh; 1 kHz is the passband reference.
    for (double fh : { 1000.0, 26880.0, 30000.0, 40000.0, 47000.0 })
    {
        auto stage = makeStage (Console, British);
        auto* os = stage->getOversampler();
        const auto high = sine (fh, 0.5, 2 * 96000, 2 * kFs);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, (int) kBlock);

        for (size_t start = 0; start < 96000; start += kBlock)
        {
            buffer.clear();
            juce::dsp::AudioBlock<float> block (buffer);
            auto upBlock = os->processSamplesUp (block);
            // Only as much as the signal has left (the last block is partly past its end).
            const auto n = std::min (2 * kBlock, high.size() - 2 * start);
            for (size_t ch = 0; ch < 2; ++ch)
                std::memcpy (upBlock.getChannelPointer (ch), high.data() + 2 * start, n * sizeof (float));
            os->processSamplesDown (block);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        }

        const double folded = fh < kFs / 2 ? fh : kFs - fh;
        const double gainDb = toDb (toneAmplitude (out, 48000, 48000, folded, kFs) / 0.5);

        if (fh < kFs / 2)
            EXPECT_NEAR (gainDb, 0.0, 0.01);
        else
            EXPECT_LT (gainDb, -75.0) << fh;
    }
}

TEST (ModeColourationOversampler, LatencyIsAWholeNumberOfSamplesThatTheSignalReallyTakes)
{
    auto stage = makeStage (Console, British);
    const float latency = stage->getLatencyInSamples();
    EXPECT_GT (latency, 0.0f);
    EXPECT_EQ (latency, std::round (latency));

    // The same for every mode and flavour: nothing mode-dependent touches the oversampler.
    for (int mode = 0; mode <= 5; ++mode)
        for (int flavour = 0; flavour <= 2; ++flavour)
        {
            stage->updateGlobalSaturation (mode, flavour, kFs);
            stage->updateTransformerFilter (mode, flavour);
            EXPECT_EQ (stage->getLatencyInSamples(), latency);
        }

    // A 100 Hz tone through up + down comes out delayed by exactly L samples.
    auto* os = stage->getOversampler();
    const auto input = sine (100.0, 0.5, 48000);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (1, (int) kBlock);

    for (size_t start = 0; start + kBlock <= input.size(); start += kBlock)
    {
        juce::AudioBuffer<float> two (2, (int) kBlock);
        two.copyFrom (0, 0, input.data() + start, (int) kBlock);
        two.copyFrom (1, 0, input.data() + start, (int) kBlock);
        juce::dsp::AudioBlock<float> block (two);
        os->processSamplesUp (block);
        os->processSamplesDown (block);
        out.insert (out.end(), two.getReadPointer (0), two.getReadPointer (0) + kBlock);
    }

    const auto l = (size_t) latency;
    double worst = 0;
    for (size_t n = 24000; n < out.size(); ++n)
        worst = std::max (worst, (double) std::abs (out[n] - input[n - l]));
    EXPECT_LT (worst, 1.0e-3);
}

//==============================================================================
TEST (ModeColourationGlobalStage, OtherModesAndAnUnpreparedStageLeaveBlocksBitIdentical)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    juce::AudioBuffer<float> original (2, (int) kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < (int) kBlock; ++i)
            original.setSample (ch, i, dist (rng));

    struct Case { int mode; bool prepared; };
    for (auto c : { Case { Normal, true }, Case { Punchy, true }, Case { Modern, true },
                    Case { MasterClean, true }, Case { Console, false }, Case { MasterTube, false } })
    {
        ModeColouration stage;
        if (c.prepared)
        {
            stage.prepare ({ kFs, (juce::uint32) kBlock, 2 });
            stage.updateGlobalSaturation (c.mode, British, kFs);
            stage.updateTransformerFilter (c.mode, British);
        }

        juce::AudioBuffer<float> buffer (original);
        juce::dsp::AudioBlock<float> block (buffer);
        stage.process (block, c.mode, British, 10.0f);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), kBlock * sizeof (float)), 0)
                << "mode " << c.mode << " prepared " << c.prepared;
    }
}

// Low-level tones through the whole stage: the curves are linear there (small-signal gain 1,
// American 1 + mu^2), the emphasis pair cancels, so the response is makeup x transformer EQ x
// DC blocker. British shows its +0.4 dB transformer lift well below 80 Hz, and keeps most of it
// at 25 Hz.
TEST (ModeColourationGlobalStage, LowLevelResponseIsTransformerTimesDcBlockerTimesMakeup)
{
    struct Case { int mode; int flavour; double f; };
    const Case cases[] = {
        { Console, British, 25 }, { Console, British, 40 }, { Console, British, 1000 }, { Console, British, 8000 },
        { Console, American, 200 }, { Console, American, 2500 }, { Console, American, 12000 },
        { Console, Air, 1000 }, { Console, Air, 10000 }, { Console, Air, 16000 },
        { MasterTube, British, 25 }, { MasterTube, British, 40 }, { MasterTube, British, 1000 },
    };

    for (const auto& c : cases)
    {
        auto stage = makeStage (c.mode, c.flavour);
        const double amplitude = 1.0e-4;
        const auto out = runStage (*stage, c.mode, c.flavour, 0.0f, sine (c.f, amplitude, 72000));
        const double measured = toneAmplitude (out, 24000, 48000, c.f, kFs) / amplitude;

        double transformer = 1, smallSignal = 1;
        if (c.mode == MasterTube)           transformer = lowShelfMagnitude (c.f, 80, 0.7071, 1.0715193, kFs);
        else if (c.flavour == British)      transformer = lowShelfMagnitude (c.f, 80, 0.7071, 1.0471286, kFs);
        else if (c.flavour == American)     transformer = peakMagnitude (c.f, 2500, 0.5, 1.0592537, kFs);
        else                                transformer = highShelfMagnitude (c.f, 10000, 0.8, 1.0351422, kFs);

        if (c.mode == Console && c.flavour == American)
            smallSignal = 1.0 + (1.0 / 15.0) * (1.0 / 15.0);

        const double expected = stage->getMakeupGain() * smallSignal * transformer * dcBlockerMagnitude (c.f, kFs);
        // 0.01 dB: the running transformer filter holds float coefficients, and those of an
        // 80 Hz biquad at 48 kHz only pin its low-frequency gain to about 0.01 dB.
        EXPECT_NEAR (toDb (measured), toDb (expected), 0.01) << "mode " << c.mode << " flavour " << c.flavour << " f " << c.f;
    }

    // The transformer alone, as stated for British: about +0.4 dB at 25 Hz, flat at 1 kHz.
    EXPECT_NEAR (toDb (lowShelfMagnitude (25, 80, 0.7071, 1.0471286, kFs)), 0.4, 0.02);
}

// The 80 Hz transformer shelves sit far below high sample rates, where float coefficients lose
// about a tenth of a dB of the lift: the lift holds at every rate.
TEST (ModeColourationGlobalStage, TransformerShelfHoldsItsLiftAtEveryRate)
{
    struct Case { int mode; double gain; };
    const Case cases[] = { { Console, 1.0471286 }, { MasterTube, 1.0715193 } };
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& c : cases)
        {
            auto stage = makeStage (c.mode, British, fs);
            const double amplitude = 1.0e-4, f = 25.0;
            const auto out = runStage (*stage, c.mode, British, 0.0f, sine (f, amplitude, (size_t) (2.0 * fs), fs));
            const double measured = toneAmplitude (out, (size_t) fs, (size_t) fs, f, fs) / amplitude;
            const double expected = stage->getMakeupGain() * lowShelfMagnitude (f, 80, 0.7071, c.gain, fs) * dcBlockerMagnitude (f, fs);
            EXPECT_NEAR (toDb (measured), toDb (expected), 0.002) << "mode " << c.mode << " at " << fs << " Hz";
        }
}

TEST (ModeColourationGlobalStage, MasterTubeAddsSecondHarmonicToAFullScaleSine)
{
    auto stage = makeStage (MasterTube, British);
    const auto out = runStage (*stage, MasterTube, British, 0.0f, sine (1000.0, 1.0, 72000));
    const double h1 = toneAmplitude (out, 24000, 48000, 1000, kFs);
    const double h2 = toneAmplitude (out, 24000, 48000, 2000, kFs);

    // k sin^2 = k/2 (1 - cos 2wt); the cubic term adds 3/4 x 0.005 to the fundamental.
    const double expected = (0.037 / 2.0) / (1.0 + 0.75 * 0.005)
                          * lowShelfMagnitude (2000, 80, 0.7071, 1.0715193, kFs) / lowShelfMagnitude (1000, 80, 0.7071, 1.0715193, kFs);
    EXPECT_NEAR (h2 / h1, expected, 0.02 * expected);
    EXPECT_NEAR (h1, stage->getMakeupGain() * (1.0 + 0.75 * 0.005), 0.01);
}

TEST (ModeColourationGlobalStage, BritishDriveFollowsTheDriveSumUpToItsCap)
{
    struct Case { float driveSum; float drive; };
    for (auto c : { Case { 0.0f, 0.0f }, Case { 5.0f, 0.45f }, Case { 10.0f, 0.6f }, Case { 50.0f, 0.6f }, Case { -2.0f, 0.0f } })
        EXPECT_NEAR (ModeColouration::getBritishDrive (c.driveSum), c.drive, 1.0e-6f) << c.driveSum;

    // Through the stage: boosts raise the second harmonic, and beyond the cap nothing changes.
    const auto input = sine (1000.0, 0.25, 48000);
    auto secondHarmonic = [&] (float driveSum, std::vector<float>* keep = nullptr)
    {
        auto stage = makeStage (Console, British);
        const auto out = runStage (*stage, Console, British, driveSum, input);
        if (keep != nullptr)
            *keep = out;
        return toneAmplitude (out, 24000, 24000, 2000, kFs);
    };

    std::vector<float> atCap, beyondCap;
    const double none = secondHarmonic (0.0f);
    const double capped = secondHarmonic (10.0f, &atCap);
    secondHarmonic (50.0f, &beyondCap);
    EXPECT_GT (capped, 4.0 * none);
    EXPECT_EQ (atCap, beyondCap);
}

TEST (ModeColourationGlobalStage, BritishToAirChangesMuAndDropsThePostPolynomial)
{
    auto stage = makeStage (Console, British);
    EXPECT_FLOAT_EQ (stage->getCurveConstant(), 1.0f / 15.0f);

    // With no boosts the British curve is the identity: its even harmonic comes from y + 0.02 y^2.
    const auto input = sine (1000.0, 0.5, 48000);
    auto out = runStage (*stage, Console, British, 0.0f, input);
    EXPECT_GT (toneAmplitude (out, 24000, 24000, 2000, kFs) / toneAmplitude (out, 24000, 24000, 1000, kFs), 3.0e-3);

    // As the processor does on a flavour change.
    stage->updateTransformerFilter (Console, Air);
    stage->updateGlobalSaturation (Console, Air, kFs);
    EXPECT_FLOAT_EQ (stage->getCurveConstant(), 1.0f / 24.0f);

    out = runStage (*stage, Console, Air, 0.0f, input);
    EXPECT_LT (toneAmplitude (out, 24000, 24000, 2000, kFs) / toneAmplitude (out, 24000, 24000, 1000, kFs), 1.0e-5);
}

// Channels are independent and a block longer than the prepared size goes through in pieces:
// one 2048-sample block, four 512-sample blocks and a mono stage all give the same channel 0.
TEST (ModeColourationGlobalStage, LongAndMonoBlocksMatchShortStereoBlocks)
{
    const auto input = sine (440.0, 0.7, 4 * kBlock);
    auto reference = makeStage (Console, American);
    const auto expected = runStage (*reference, Console, American, 2.0f, input);

    auto longStage = makeStage (Console, American);
    juce::AudioBuffer<float> buffer (2, (int) input.size());
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, input.data(), (int) input.size());
    juce::dsp::AudioBlock<float> block (buffer);
    longStage->process (block, Console, American, 2.0f);
    EXPECT_EQ (std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + input.size()), expected);

    auto mono = makeStage (Console, American, kFs, 1);
    EXPECT_EQ (runStage (*mono, Console, American, 2.0f, input, 1), expected);
}

TEST (ModeColourationGlobalStage, NonFiniteInputIsSilencedAndTheStageRecovers)
{
    auto stage = makeStage (Console, American);
    auto input = sine (1000.0, 0.5, 4 * kBlock);
    input[100] = std::numeric_limits<float>::quiet_NaN();
    input[kBlock + 7] = std::numeric_limits<float>::infinity();

    const auto out = runStage (*stage, Console, American, 0.0f, input);

    // Before the fault the tone is untouched; from the bad sample to the end of its block the
    // output is silence (the filters carried the fault on), never a NaN or an infinity.
    auto clean = input;
    clean[100] = clean[kBlock + 7] = 0.0f;
    const auto reference = runStage (*makeStage (Console, American), Console, American, 0.0f, clean);
    for (size_t n = 0; n < 100; ++n)
        ASSERT_EQ (out[n], reference[n]) << n;
    for (size_t n = 100; n < kBlock; ++n)
        ASSERT_EQ (out[n], 0.0f) << n;
    for (size_t n = kBlock + 7; n < 2 * kBlock; ++n)
        ASSERT_EQ (out[n], 0.0f) << n;

    // After the faulty blocks the stage starts afresh: exactly what a new stage makes of the rest.
    const std::vector<float> rest (input.begin() + 2 * kBlock, input.end());
    const auto restOut = runStage (*makeStage (Console, American), Console, American, 0.0f, rest);
    EXPECT_EQ (std::vector<float> (out.begin() + 2 * kBlock, out.end()), restOut);
    EXPECT_GT (*std::max_element (restOut.begin() + kBlock, restOut.end()), 0.3f);
}

TEST (ModeColourationGlobalStage, ProcessAndTheModeUpdatesNeverAllocate)
{
    juce::AudioBuffer<float> buffer (2, (int) kBlock);
    struct Case { int mode; int flavour; };

    for (auto c : { Case { Console, British }, Case { Console, American }, Case { Console, Air }, Case { MasterTube, British } })
    {
        auto stage = makeStage (c.mode, c.flavour);
        for (int i = 0; i < (int) kBlock; ++i)
            buffer.setSample (0, i, 0.8f * std::sin (0.05f * (float) i));
        buffer.copyFrom (1, 0, buffer, 0, 0, (int) kBlock);

        AllocationCounter::Scope counter;
        juce::dsp::AudioBlock<float> block (buffer);
        stage->process (block, c.mode, c.flavour, 3.0f);
        // Called by the processor on the audio thread when the mode or flavour changes.
        stage->updateTransformerFilter (c.mode, (c.flavour + 1) % 3);
        stage->updateGlobalSaturation (c.mode, (c.flavour + 1) % 3, kFs);
        stage->process (block, c.mode, (c.flavour + 1) % 3, 3.0f);
        stage->clearState();
        EXPECT_EQ (counter.count(), 0u) << "mode " << c.mode << " flavour " << c.flavour;
    }
}

//==============================================================================
TEST (ModeColourationSaturation, EmphasisIsAPlusThreeDecibelLowShelfAndItsExactInverse)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        ModeColouration stage;
        stage.updateGlobalSaturation (Console, British, fs);
        const auto pre = stage.getPreFilter();
        const auto post = stage.getPostFilter();

        // Analog prototype H(s) = (s + G t) / (s + t) on the warped axis Omega = tan (pi f / fs),
        // t = tan (pi 300 / fs), G = +3 dB.
        const double g = std::pow (10.0, 3.0 / 20.0), t = std::tan (kPi * 300.0 / fs);
        for (double f : { 0.0, 20.0, 300.0, 1000.0, 5000.0, 0.45 * fs })
        {
            const Complex s (0.0, std::tan (kPi * f / fs));
            const Complex expected = (s + g * t) / (s + t);
            const Complex h = firstOrderResponse (pre, f, fs);
            EXPECT_NEAR (std::abs (h), std::abs (expected), 1.0e-5) << fs << " " << f;
            EXPECT_NEAR (std::arg (h), std::arg (expected), 1.0e-5) << fs << " " << f;
            EXPECT_NEAR (std::abs (h * firstOrderResponse (post, f, fs)), 1.0, 1.0e-5) << fs << " " << f;
        }
    }
}

TEST (ModeColourationSaturation, MakeupMatchesItsCalibrationAndIsOneWithoutACurve)
{
    struct Case { int mode; int flavour; };
    for (auto c : { Case { Normal, British }, Case { Punchy, American }, Case { Modern, Air }, Case { MasterClean, British },
                    Case { Console, British }, Case { Console, American }, Case { Console, Air }, Case { MasterTube, Air } })
    {
        for (double fs : { 44100.0, 96000.0 })
        {
            // Unprepared, the stage calibrates on the spot; prepared, it looks up the gain that
            // prepare() calibrated (mode switches then stay cheap on the audio thread).
            ModeColouration unprepared;
            ModeColouration prepared;
            prepared.prepare ({ fs, (juce::uint32) kBlock, 2 });
            for (auto* stage : { &unprepared, &prepared })
            {
                stage->updateGlobalSaturation (c.mode, c.flavour, fs);
                const bool hasCurve = c.mode == Console || c.mode == MasterTube;

                EXPECT_NEAR (stage->getMakeupGain(), referenceMakeup (c.mode, c.flavour, fs), 1.0e-4)
                    << "mode " << c.mode << " flavour " << c.flavour << " fs " << fs << " prepared " << stage->isPrepared();
                if (! hasCurve)
                {
                    EXPECT_NEAR (stage->getMakeupGain(), 1.0f, 1.0e-6f);
                    EXPECT_EQ (stage->getPreFilter().b0, 1.0f);
                    EXPECT_EQ (stage->getPostFilter().a1, 0.0f);
                }
            }
        }
    }
}

TEST (ModeColourationSaturation, MasterTubeCurveIsTheTubePolynomialWithASoftLimitBeyondOnePointZeroFive)
{
    const double k = 0.037;
    for (double u : { 0.0, 0.25, -0.25, 0.9, 1.0, 1.02, 1.3, 2.0, -1.3, -2.0, 4.0 })
    {
        const double raw = k * u * u + u + 0.005 * u * u * u;
        double expected = raw;
        if (raw > 1.05)  expected = 1.05 + 0.1 * (raw - 1.05);
        if (raw < -1.05) expected = -1.05 + 0.1 * (raw + 1.05);
        EXPECT_NEAR (ModeColouration::masterTubeCurve ((float) u, (float) k), expected, 1.0e-5 * std::max (1.0, std::abs (expected))) << u;
    }

    // Beyond the knee the slope is a tenth of the polynomial's.
    const double slope = (ModeColouration::masterTubeCurve (2.1f, 0.037f) - ModeColouration::masterTubeCurve (2.0f, 0.037f)) / 0.1;
    const double rawSlope = k * 2 * 2.05 + 1 + 0.005 * 3 * 2.05 * 2.05;
    EXPECT_NEAR (slope, 0.1 * rawSlope, 2.0e-3);
}

TEST (ModeColourationSaturation, BritishCurveIsTheIdentityWithoutDriveAndAddsASquareWithIt)
{
    for (float u : { -0.8f, -0.1f, 0.0f, 0.3f, 1.0f })
    {
        EXPECT_EQ (ModeColouration::britishCurve (u, 0.0f), u);
        const double v = u * 1.6;
        EXPECT_NEAR (ModeColouration::britishCurve (u, 0.6f), (v + 0.12 * 0.6 * v * v) / 1.6, 1.0e-6) << u;
    }
}
