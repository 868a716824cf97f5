#include "analysis/SemitoneAnalyser.h"

#include "analysis/RateLadder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kPiece = 4096;

const double kHalfSemitone = RateLadder::kHalfSemitone;
} // namespace

struct SemitoneAnalyser::Level
{
    double rate = 0.0;
    std::vector<float> frame;            // kFftSize samples once full
    int fill = 0;
    std::vector<double> binPower;        // summed |X|^2 of bins 0..numBins-1 over the frames
    int numBins = 0;
    long long frames = 0;
    RateLadder::Halver toNext;
    std::vector<float> decimated;        // this level's input halved, for the next level

    // Mean-square power of [lo, hi) Hz from the frames so far, bins weighted by their share.
    double powerBetween (double lo, double hi, double windowPower) const noexcept
    {
        const double sum = RateLadder::powerBetween (binPower.data(), numBins, rate / kFftSize, lo, hi);
        return frames > 0 ? sum * 2.0 / ((double) kFftSize * windowPower * (double) frames) : 0.0;
    }
};

double SemitoneAnalyser::bandFrequency (int band) noexcept
{
    return 440.0 * std::pow (2.0, (band - 53) / 12.0);
}

SemitoneAnalyser::SemitoneAnalyser (double rate, Channel c) : sampleRate (rate > 0.0 ? rate : 48000.0), channel (c)
{
    window.resize ((size_t) kFftSize);
    for (int n = 0; n < kFftSize; ++n)
    {
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / kFftSize));
        windowPower += (double) window[(size_t) n] * window[(size_t) n];
    }
    fftBuffer.resize ((size_t) (2 * kFftSize));

    // Each band at the fastest level that gives it kBinsPerSemitone bins.
    const auto gateLength = (int) std::lround (kGateBlockSeconds * sampleRate);
    int deepest = 0;
    for (int b = 0; b < kNumBands; ++b)
    {
        const int level = RateLadder::rungForBand (bandFrequency (b), sampleRate, kFftSize, kBinsPerSemitone);
        bandLevel[(size_t) b] = level;
        deepest = std::max (deepest, level);
    }

    for (int l = 0; l <= deepest; ++l)
    {
        auto level = std::make_unique<Level>();
        level->rate = sampleRate / std::pow (2.0, l);
        level->frame.assign ((size_t) kFftSize, 0.0f);
        // Bins up to the top of the highest band read here (or the rate's Nyquist).
        double top = 0.0;
        for (int b = 0; b < kNumBands; ++b)
            if (bandLevel[(size_t) b] >= l)
                top = std::max (top, bandFrequency (b) * kHalfSemitone);
        level->numBins = std::min (kFftSize / 2 + 1, (int) std::ceil (top / (level->rate / kFftSize)) + 2);
        level->binPower.assign ((size_t) level->numBins, 0.0);
        level->decimated.resize ((size_t) (kPiece / 2 + 2));
        levels.push_back (std::move (level));
    }

    gateBlock.resize ((size_t) std::max (1, gateLength));
}

SemitoneAnalyser::~SemitoneAnalyser() = default;

void SemitoneAnalyser::reset()
{
    for (auto& level : levels)
    {
        std::fill (level->frame.begin(), level->frame.end(), 0.0f);
        std::fill (level->binPower.begin(), level->binPower.end(), 0.0);
        level->fill = 0;
        level->frames = 0;
        level->toNext.reset();
    }
    gateFill = 0;
    countedPowerSum = 0.0;
    countedBlocks = seenSamples = countedSamples = 0;
}

void SemitoneAnalyser::push (const float* left, const float* right, int numSamples)
{
    const float sign = channel == Channel::Mid ? 1.0f : -1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        float x = right == nullptr ? (channel == Channel::Mid ? left[i] : 0.0f) : 0.5f * (left[i] + sign * right[i]);
        if (! std::isfinite (x))
            x = 0.0f;
        gateBlock[(size_t) gateFill++] = x;
        if (gateFill == (int) gateBlock.size())
            gateBlockDone();
    }
}

void SemitoneAnalyser::gateBlockDone()
{
    const auto n = (int) gateBlock.size();
    gateFill = 0;
    seenSamples += n;

    double power = 0.0;
    for (const auto x : gateBlock)
        power += (double) x * x;
    power /= n;

    const double absoluteGate = std::pow (10.0, kAbsoluteGateDb / 10.0);
    const double relativeGate = countedBlocks > 0 ? countedPowerSum / (double) countedBlocks * std::pow (10.0, kRelativeGateDb / 10.0) : 0.0;
    if (power < absoluteGate || power < relativeGate)
        return;

    countedPowerSum += power;
    ++countedBlocks;
    countedSamples += n;
    // In pieces, so that each level's halved copy stays small whatever the rate.
    for (int at = 0; at < n; at += kPiece)
        feedLevel (0, gateBlock.data() + at, std::min (kPiece, n - at));
}

void SemitoneAnalyser::feedLevel (size_t index, const float* samples, int numSamples)
{
    auto& level = *levels[index];

    for (int i = 0; i < numSamples; ++i)
    {
        level.frame[(size_t) level.fill++] = samples[i];
        if (level.fill < kFftSize)
            continue;

        for (int n = 0; n < kFftSize; ++n)
            fftBuffer[(size_t) n] = level.frame[(size_t) n] * window[(size_t) n];
        std::fill (fftBuffer.begin() + kFftSize, fftBuffer.end(), 0.0f);
        fft.performRealOnlyForwardTransform (fftBuffer.data(), true);
        for (int k = 0; k < level.numBins; ++k)
        {
            const double re = fftBuffer[(size_t) (2 * k)], im = fftBuffer[(size_t) (2 * k + 1)];
            level.binPower[(size_t) k] += re * re + im * im;
        }
        ++level.frames;

        std::copy (level.frame.begin() + kHop, level.frame.end(), level.frame.begin());
        level.fill = kFftSize - kHop;
    }

    if (index + 1 >= levels.size())
        return;

    int out = 0;
    for (int i = 0; i < numSamples; ++i)
        if (float y; level.toNext.push (samples[i], y))
            level.decimated[(size_t) out++] = y;
    feedLevel (index + 1, level.decimated.data(), out);
}

std::array<double, SemitoneAnalyser::kNumBands> SemitoneAnalyser::bandPower() const
{
    std::array<double, kNumBands> power {};
    for (int b = 0; b < kNumBands; ++b)
    {
        // The assigned level, or the nearest faster one with a frame.
        int l = bandLevel[(size_t) b];
        while (l > 0 && levels[(size_t) l]->frames == 0)
            --l;
        const double f = bandFrequency (b);
        if (f * kHalfSemitone < 0.5 * levels[(size_t) l]->rate)
            power[(size_t) b] = levels[(size_t) l]->powerBetween (f / kHalfSemitone, f * kHalfSemitone, windowPower);
    }
    return power;
}

std::array<double, SemitoneAnalyser::kNumBands> SemitoneAnalyser::bandLevelsDb() const
{
    auto levelsDb = bandPower();
    for (auto& p : levelsDb)
        p = 10.0 * std::log10 (std::max (p, kSilentBandPower));
    return levelsDb;
}

double SemitoneAnalyser::countedSeconds() const noexcept
{
    return (double) countedSamples / sampleRate;
}

double SemitoneAnalyser::seenSeconds() const noexcept
{
    return (double) seenSamples / sampleRate;
}
