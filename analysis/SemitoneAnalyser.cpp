/*
 * Accumulates gated FFT power sums at several ladder levels and turns them into per-band power.
 * The constructor gives each band a level and sizes each level's bin array for the highest band
 * that can read it. push() mixes the input to mid or side and fills fixed-length gate blocks.
 * gateBlockDone() drops quiet blocks and feeds the rest through the FrameLadder, whose frames add
 * into that level's Sums. bandPower() reads those sums, and reset() zeroes them but keeps the
 * level assignment and bin sizes.
 */
#include "analysis/SemitoneAnalyser.h"

#include "analysis/RateLadder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kPiece = 4096;

const double kHalfSemitone = RateLadder::kHalfSemitone;
} // namespace

// A non-positive or NaN rate becomes 48000, so the divisions by sampleRate stay finite.
SemitoneAnalyser::SemitoneAnalyser (double rate, Channel c) : sampleRate (rate > 0.0 ? rate : 48000.0), channel (c)
{
    // Each band at the fastest level that gives it kBinsPerSemitone bins.
    int deepest = 0;
    for (int b = 0; b < kNumBands; ++b)
    {
        const int level = RateLadder::rungForBand (FrequencyTable::bandFrequency (b), sampleRate, kFftSize, kBinsPerSemitone);
        bandLevel[(size_t) b] = level;
        deepest = std::max (deepest, level);
    }

    // deepest + 1 rungs, so every band's assigned level exists as a rung.
    ladder = std::make_unique<FrameLadder> (sampleRate, kFftOrder, kHop, deepest + 1, kPiece);
    sums.resize ((size_t) ladder->numRungs());
    for (int l = 0; l < ladder->numRungs(); ++l)
    {
        // Bins up to the top of the highest band read here (or the rate's Nyquist).
        double top = 0.0;
        // Bands assigned to deeper levels count too, because bandPower() may fall back to this
        // faster level for them.
        for (int b = 0; b < kNumBands; ++b)
            if (bandLevel[(size_t) b] >= l)
                top = std::max (top, FrequencyTable::bandFrequency (b) * kHalfSemitone);
        // Covers the bin holding the top edge plus two more; e.g. a 1000 Hz top with 5.86 Hz bins
        // gives ceil(170.7) + 2 = 173 bins.
        ladder->setBinsOfRung (l, (int) std::ceil (top / ladder->binHzOf (l)) + 2);
        sums[(size_t) l].binPower.assign ((size_t) ladder->binsOf (l), 0.0);
    }

    // 100 ms of samples, 4800 at 48 kHz; at least one, so gateFill can reach the size.
    gateBlock.resize ((size_t) std::max (1, (int) std::lround (kGateBlockSeconds * sampleRate)));
}

SemitoneAnalyser::~SemitoneAnalyser() = default;

void SemitoneAnalyser::reset()
{
    ladder->reset();
    for (auto& s : sums)
    {
        std::fill (s.binPower.begin(), s.binPower.end(), 0.0);
        s.frames = 0;
    }
    gateFill = 0;
    countedPowerSum = 0.0;
    countedBlocks = seenSamples = countedSamples = 0;
}

void SemitoneAnalyser::push (const float* left, const float* right, int numSamples)
{
    // Mid adds the right channel and Side subtracts it.
    const float sign = channel == Channel::Mid ? 1.0f : -1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = RateLadder::saneSample (right == nullptr ? (channel == Channel::Mid ? left[i] : 0.0f)
                                                                 : 0.5f * (left[i] + sign * right[i]));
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

    // -60 dB as mean-square power: 1e-6.
    const double absoluteGate = std::pow (10.0, kAbsoluteGateDb / 10.0);
    // Counted mean times 0.01; e.g. a mean of 0.01 gives 1e-4. Before any block is counted it is
    // 0, so only the absolute gate applies.
    const double relativeGate = countedBlocks > 0 ? countedPowerSum / (double) countedBlocks * std::pow (10.0, kRelativeGateDb / 10.0) : 0.0;
    if (power < absoluteGate || power < relativeGate)
        return;

    countedPowerSum += power;
    ++countedBlocks;
    countedSamples += n;
    // In pieces, so that each level's halved copy stays small whatever the rate.
    const auto accumulate = [this] (int level, const double* binPower, int numBins)
    {
        auto& s = sums[(size_t) level];
        for (int k = 0; k < numBins; ++k)
            s.binPower[(size_t) k] += binPower[k];
        ++s.frames;
    };
    // A 4800-sample block goes in as 4096 samples, then 704.
    for (int at = 0; at < n; at += kPiece)
        ladder->feed (gateBlock.data() + at, std::min (kPiece, n - at), accumulate);
}

double SemitoneAnalyser::powerBetween (int level, double lo, double hi) const noexcept
{
    const auto& s = sums[(size_t) level];
    const double sum = RateLadder::powerBetween (s.binPower.data(), ladder->binsOf (level), ladder->binHzOf (level), lo, hi);
    // Doubles the one-sided sum and divides by FFT size, window power and frame count; with no
    // frames the result is 0.
    return s.frames > 0 ? sum * 2.0 / ((double) kFftSize * ladder->windowPower() * (double) s.frames) : 0.0;
}

std::array<double, SemitoneAnalyser::kNumBands> SemitoneAnalyser::bandPower() const
{
    std::array<double, kNumBands> power {};
    for (int b = 0; b < kNumBands; ++b)
    {
        // The assigned level, or the nearest faster one with a frame.
        int l = bandLevel[(size_t) b];
        while (l > 0 && sums[(size_t) l].frames == 0)
            --l;
        const double f = FrequencyTable::bandFrequency (b);
        // Left at 0 when the band's upper edge reaches this level's Nyquist.
        if (f * kHalfSemitone < 0.5 * ladder->rateOf (l))
            power[(size_t) b] = powerBetween (l, f / kHalfSemitone, f * kHalfSemitone);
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
