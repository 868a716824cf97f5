/*
 * Mixes the input to mono, feeds it to a FrameLadder in tick-sized pieces, and keeps each band's
 * newest level as frames arrive through frameDone(). At every full tick, tick() turns those levels
 * into prominences over each band's neighbourhood median and, unless the tick was silent, records
 * which bands rang. It stores them in the live ring or in whole-signal sums. candidates() then
 * reads that record.
 */
#include "analysis/ResonanceFinder.h"

#include "analysis/RateLadder.h"
#include "analysis/SemitoneAnalyser.h"
#include "engine/FrequencyTable.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kHalfSemitone = RateLadder::kHalfSemitone;
} // namespace

// A non-positive rate falls back to 48 kHz.
ResonanceFinder::ResonanceFinder (double rate, double window_) : sampleRate (rate > 0.0 ? rate : 48000.0), windowSeconds (window_)
{
    // Each band's rung comes from its semitone's width. At 48 kHz, two bins need 23.4 Hz at rung
    // 0, so a 1 kHz band (58 Hz wide) stays there, while a 100 Hz band (5.8 Hz wide) needs rung 3.
    int deepest = 0;
    for (int b = 0; b < kNumBands; ++b)
    {
        const int level = RateLadder::rungForBand (FrequencyTable::bandFrequency (b), sampleRate, kFftSize, kBinsPerSemitone);
        bandLevel[(size_t) b] = level;
        deepest = std::max (deepest, level);
    }

    tickLength = std::max (1, (int) std::lround (kTickSeconds * sampleRate));
    // The ladder gets one rung more than the deepest index, so every band's rung exists.
    ladder = std::make_unique<FrameLadder> (sampleRate, kFftOrder, kHop, deepest + 1, tickLength);
    levelHasFrame.assign ((size_t) ladder->numRungs(), false);
    mono.resize ((size_t) tickLength);

    // A 3 s window holds 30 ticks. A non-positive window leaves the ring empty, which switches
    // every later step to running sums.
    if (windowSeconds > 0.0)
        ring.resize ((size_t) std::max (1, (int) std::lround (windowSeconds / kTickSeconds)));
    reset();
}

ResonanceFinder::~ResonanceFinder() = default;

void ResonanceFinder::reset()
{
    ladder->reset();
    std::fill (levelHasFrame.begin(), levelHasFrame.end(), false);
    levelDb.fill (-140.0);
    measured.fill (false);
    measuredAt.fill (0);
    prominence.fill (0.0f);
    tickFill = 0;
    tickPower = 0.0;
    ringCount = ringNext = 0;
    sumProminence.fill (0.0);
    ticksAbove.fill (0);
    ticksTotal = 0;
}

void ResonanceFinder::push (const float* left, const float* right, int numSamples)
{
    int done = 0;
    while (done < numSamples)
    {
        // A feed never crosses a tick boundary, so `mono` (tickLength long) always fits and
        // tickPower belongs to a single tick.
        const int n = std::min (numSamples - done, tickLength - tickFill);
        for (int i = 0; i < n; ++i)
        {
            const float x = RateLadder::saneSample (right == nullptr ? left[done + i] : 0.5f * (left[done + i] + right[done + i]));
            mono[(size_t) i] = x;
            tickPower += (double) x * x;
        }
        // The callback may fire several times, or not at all, within one feed.
        ladder->feed (mono.data(), n, [this] (int level, const double* binPower, int numBins) { frameDone (level, binPower, numBins); });
        done += n;
        tickFill += n;
        if (tickFill == tickLength)
            tick();
    }
}

void ResonanceFinder::frameDone (int index, const double* binPower, int numBins)
{
    levelHasFrame[(size_t) index] = true;

    // The bands read here: this level's own, and deeper ones whose level has no frame yet.
    const double rate = ladder->rateOf (index), binHz = ladder->binHzOf (index);
    const double scale = 2.0 / ((double) kFftSize * ladder->windowPower());
    for (int b = 0; b < kNumBands; ++b)
    {
        const int own = bandLevel[(size_t) b];
        // Deeper frames never overwrite a band whose own rung is shallower. A shallower frame
        // stands in for a deeper band only until that band's own rung has produced a frame.
        if (own < index || (own > index && levelHasFrame[(size_t) own]))
            continue;
        const double f = FrequencyTable::bandFrequency (b), lo = f / kHalfSemitone, hi = f * kHalfSemitone;
        // The band's top edge must lie below this rung's Nyquist.
        if (hi >= 0.5 * rate)
            continue;
        const double sum = RateLadder::powerBetween (binPower, numBins, binHz, lo, hi);
        // The floor of 1e-14 gives -140 dB, the same level reset() starts from.
        levelDb[(size_t) b] = 10.0 * std::log10 (std::max (sum * scale, 1.0e-14));
        measured[(size_t) b] = true;
        measuredAt[(size_t) b] = index;
    }
}

void ResonanceFinder::tick()
{
    const double power = tickPower / tickLength;
    tickFill = 0;
    tickPower = 0.0;

    // Prominence over the median of the bands within an octave around (the band itself left out),
    // measured at the same rate where there are enough of them: the rates' newest frames span
    // different stretches of time, and a burst in one but not the other is no resonance.
    std::array<double, 2 * kBaselineReach> around {};
    for (int b = 0; b < kNumBands; ++b)
    {
        int n = 0;
        // The first pass uses only neighbours read at the band's own rung. When fewer than three
        // qualify, the second pass takes neighbours from any rung.
        for (const bool sameRateOnly : { true, false })
        {
            n = 0;
            for (int k = std::max (0, b - kBaselineReach); k <= std::min (kNumBands - 1, b + kBaselineReach); ++k)
                if (k != b && measured[(size_t) k] && (! sameRateOnly || measuredAt[(size_t) k] == measuredAt[(size_t) b]))
                    around[(size_t) n++] = levelDb[(size_t) k];
            if (n >= 3)
                break;
        }
        // A band that is unmeasured, or has no measured neighbour, gets no prominence.
        if (! measured[(size_t) b] || n == 0)
        {
            prominence[(size_t) b] = 0.0f;
            continue;
        }
        std::sort (around.begin(), around.begin() + n);
        // With four neighbours, the median is the mean of the second and third sorted levels.
        const double median = n % 2 == 1 ? around[(size_t) (n / 2)] : 0.5 * (around[(size_t) (n / 2 - 1)] + around[(size_t) (n / 2)]);
        prominence[(size_t) b] = (float) (levelDb[(size_t) b] - median);
    }

    // Prominence is still refreshed on a silent tick, but the tick is not recorded, so it counts
    // toward neither window.
    if (power < std::pow (10.0, kSilenceDb / 10.0))
        return; // silence says nothing about what rings

    double loudest = kFloorDb;
    for (int b = 0; b < kNumBands; ++b)
        if (measured[(size_t) b])
            loudest = std::max (loudest, levelDb[(size_t) b]);
    // A loudest band at -20 dB lets bands down to -80 dB ring. A loudest band at -50 dB would
    // allow -110 dB, which is raised to the -100 dB floor.
    const double quietest = std::max (kFloorDb, loudest - kBelowLoudestDb);
    std::bitset<kNumBands> rings;
    for (int b = 0; b < kNumBands; ++b)
        rings[(size_t) b] = prominence[(size_t) b] >= kProminenceDb && levelDb[(size_t) b] >= quietest;

    if (ring.empty())
    {
        for (int b = 0; b < kNumBands; ++b)
        {
            sumProminence[(size_t) b] += prominence[(size_t) b];
            ticksAbove[(size_t) b] += rings[(size_t) b] ? 1 : 0;
        }
        ++ticksTotal;
        return;
    }
    // Once full, each new tick overwrites the oldest slot.
    ring[(size_t) ringNext] = { prominence, rings };
    ringNext = (ringNext + 1) % (int) ring.size();
    ringCount = std::min (ringCount + 1, (int) ring.size());
}

int ResonanceFinder::ticksCounted() const noexcept
{
    return ring.empty() ? ticksTotal : ringCount;
}

std::vector<ResonanceFinder::Candidate> ResonanceFinder::candidates() const
{
    std::vector<Candidate> found;
    const int ticks = ticksCounted();
    if (ticks < kMinTicks)
        return found;

    for (int b = 0; b < kNumBands; ++b)
    {
        double sum = 0.0;
        int above = 0;
        if (ring.empty())
        {
            sum = sumProminence[(size_t) b];
            above = ticksAbove[(size_t) b];
        }
        else
        {
            for (int t = 0; t < ringCount; ++t)
            {
                sum += ring[(size_t) t].prominence[(size_t) b];
                above += ring[(size_t) t].rings[(size_t) b] ? 1 : 0;
            }
        }
        // For example, ringing in 18 of 30 ticks gives 0.6, which just passes.
        const auto persistence = (float) above / (float) ticks;
        if (persistence >= kPersistence)
            found.push_back ({ b, (float) (sum / ticks), persistence });
    }
    // A band beside a stronger candidate only carries its leakage: the stronger one stands for both.
    std::vector<Candidate> peaks;
    // `found` is in band order, so an adjacent band is always the neighbouring entry. Two
    // neighbours of equal prominence are both kept.
    for (size_t i = 0; i < found.size(); ++i)
    {
        const bool beatenBelow = i > 0 && found[i - 1].band == found[i].band - 1 && found[i - 1].prominenceDb > found[i].prominenceDb;
        const bool beatenAbove = i + 1 < found.size() && found[i + 1].band == found[i].band + 1 && found[i + 1].prominenceDb > found[i].prominenceDb;
        if (! beatenBelow && ! beatenAbove)
            peaks.push_back (found[i]);
    }
    found = std::move (peaks);
    // The list is ranked before it is cut to kMaxCandidates, so the strongest ones survive.
    std::sort (found.begin(), found.end(), [] (const Candidate& a, const Candidate& b) { return a.prominenceDb > b.prominenceDb; });
    if ((int) found.size() > kMaxCandidates)
        found.resize ((size_t) kMaxCandidates);
    return found;
}
