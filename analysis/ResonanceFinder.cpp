#include "analysis/ResonanceFinder.h"

#include "analysis/RateLadder.h"
#include "analysis/SemitoneAnalyser.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kHalfSemitone = RateLadder::kHalfSemitone;
} // namespace

struct ResonanceFinder::Level
{
    double rate = 0.0;
    std::vector<float> frame;
    int fill = 0;
    bool hasFrame = false;
    RateLadder::Halver toNext;
    std::vector<float> decimated;
    std::vector<double> power; // |X|^2 of the newest frame
};

ResonanceFinder::ResonanceFinder (double rate, double window_) : sampleRate (rate > 0.0 ? rate : 48000.0), windowSeconds (window_)
{
    window.resize ((size_t) kFftSize);
    for (int n = 0; n < kFftSize; ++n)
    {
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / kFftSize));
        windowPower += (double) window[(size_t) n] * window[(size_t) n];
    }
    fftBuffer.resize ((size_t) (2 * kFftSize));

    int deepest = 0;
    for (int b = 0; b < kNumBands; ++b)
    {
        const int level = RateLadder::rungForBand (SemitoneAnalyser::bandFrequency (b), sampleRate, kFftSize, kBinsPerSemitone);
        bandLevel[(size_t) b] = level;
        deepest = std::max (deepest, level);
    }

    tickLength = std::max (1, (int) std::lround (kTickSeconds * sampleRate));
    for (int l = 0; l <= deepest; ++l)
    {
        auto level = std::make_unique<Level>();
        level->rate = sampleRate / std::pow (2.0, l);
        level->frame.assign ((size_t) kFftSize, 0.0f);
        level->power.assign ((size_t) (kFftSize / 2 + 1), 0.0);
        level->decimated.resize ((size_t) (tickLength / 2 + 2));
        levels.push_back (std::move (level));
    }
    mono.resize ((size_t) tickLength);

    if (windowSeconds > 0.0)
        ring.resize ((size_t) std::max (1, (int) std::lround (windowSeconds / kTickSeconds)));
    reset();
}

ResonanceFinder::~ResonanceFinder() = default;

void ResonanceFinder::reset()
{
    for (auto& level : levels)
    {
        std::fill (level->frame.begin(), level->frame.end(), 0.0f);
        level->fill = 0;
        level->hasFrame = false;
        level->toNext.reset();
    }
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
        const int n = std::min (numSamples - done, tickLength - tickFill);
        for (int i = 0; i < n; ++i)
        {
            float x = right == nullptr ? left[done + i] : 0.5f * (left[done + i] + right[done + i]);
            if (! std::isfinite (x))
                x = 0.0f;
            mono[(size_t) i] = x;
            tickPower += (double) x * x;
        }
        feedLevel (0, mono.data(), n);
        done += n;
        tickFill += n;
        if (tickFill == tickLength)
            tick();
    }
}

void ResonanceFinder::feedLevel (size_t index, const float* samples, int numSamples)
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
        for (int k = 0; k <= kFftSize / 2; ++k)
        {
            const double re = fftBuffer[(size_t) (2 * k)], im = fftBuffer[(size_t) (2 * k + 1)];
            level.power[(size_t) k] = re * re + im * im;
        }
        level.hasFrame = true;

        // The bands read here: this level's own, and deeper ones whose level has no frame yet.
        const double binHz = level.rate / kFftSize;
        for (int b = 0; b < kNumBands; ++b)
        {
            const int own = bandLevel[(size_t) b];
            if (own < (int) index || (own > (int) index && levels[(size_t) own]->hasFrame))
                continue;
            const double f = SemitoneAnalyser::bandFrequency (b), lo = f / kHalfSemitone, hi = f * kHalfSemitone;
            if (hi >= 0.5 * level.rate)
                continue;
            const double sum = RateLadder::powerBetween (level.power.data(), kFftSize / 2 + 1, binHz, lo, hi);
            levelDb[(size_t) b] = 10.0 * std::log10 (std::max (sum * 2.0 / ((double) kFftSize * windowPower), 1.0e-14));
            measured[(size_t) b] = true;
            measuredAt[(size_t) b] = (int) index;
        }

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
        for (const bool sameRateOnly : { true, false })
        {
            n = 0;
            for (int k = std::max (0, b - kBaselineReach); k <= std::min (kNumBands - 1, b + kBaselineReach); ++k)
                if (k != b && measured[(size_t) k] && (! sameRateOnly || measuredAt[(size_t) k] == measuredAt[(size_t) b]))
                    around[(size_t) n++] = levelDb[(size_t) k];
            if (n >= 3)
                break;
        }
        if (! measured[(size_t) b] || n == 0)
        {
            prominence[(size_t) b] = 0.0f;
            continue;
        }
        std::sort (around.begin(), around.begin() + n);
        const double median = n % 2 == 1 ? around[(size_t) (n / 2)] : 0.5 * (around[(size_t) (n / 2 - 1)] + around[(size_t) (n / 2)]);
        prominence[(size_t) b] = (float) (levelDb[(size_t) b] - median);
    }

    if (power < std::pow (10.0, kSilenceDb / 10.0))
        return; // silence says nothing about what rings

    if (ring.empty())
    {
        for (int b = 0; b < kNumBands; ++b)
        {
            sumProminence[(size_t) b] += prominence[(size_t) b];
            ticksAbove[(size_t) b] += prominence[(size_t) b] >= kProminenceDb ? 1 : 0;
        }
        ++ticksTotal;
        return;
    }
    ring[(size_t) ringNext] = prominence;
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
                const auto p = ring[(size_t) t][(size_t) b];
                sum += p;
                above += p >= kProminenceDb ? 1 : 0;
            }
        }
        const auto persistence = (float) above / (float) ticks;
        if (persistence >= kPersistence)
            found.push_back ({ b, (float) (sum / ticks), persistence });
    }
    // A band beside a stronger candidate only carries its leakage: the stronger one stands for both.
    std::vector<Candidate> peaks;
    for (size_t i = 0; i < found.size(); ++i)
    {
        const bool beatenBelow = i > 0 && found[i - 1].band == found[i].band - 1 && found[i - 1].prominenceDb > found[i].prominenceDb;
        const bool beatenAbove = i + 1 < found.size() && found[i + 1].band == found[i].band + 1 && found[i + 1].prominenceDb > found[i].prominenceDb;
        if (! beatenBelow && ! beatenAbove)
            peaks.push_back (found[i]);
    }
    found = std::move (peaks);
    std::sort (found.begin(), found.end(), [] (const Candidate& a, const Candidate& b) { return a.prominenceDb > b.prominenceDb; });
    if ((int) found.size() > kMaxCandidates)
        found.resize ((size_t) kMaxCandidates);
    return found;
}
