// The semitone analyser against signals whose band powers are known from first principles: a
// sine's power stays in its band, pink noise reads flat, and what the gate leaves out does not
// count.

#include "analysis/ResonanceFinder.h"
#include "analysis/SemitoneAnalyser.h"
#include "tests/analysis/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
constexpr double kRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

std::array<double, SemitoneAnalyser::kNumBands> analyse (double rate, const std::vector<float>& mono)
{
    SemitoneAnalyser a (rate);
    a.push (mono.data(), nullptr, (int) mono.size());
    return a.bandPower();
}
} // namespace

// A sine at a band's centre puts at least 90 % of the measured power into that band and its
// neighbours, at every rate, from band 0 to the top band under Nyquist; the total is the sine's
// mean square (A^2 / 2).
TEST (SemitoneAnalyser, ASineStaysInItsBand)
{
    for (const auto rate : kRates)
        for (const int band : { 0, 1, 12, 40, 53, 80, 100, 110, 117 })
        {
            const double f = FrequencyTable::bandFrequency (band);
            if (f > 0.45 * rate)
                continue;
            const auto power = analyse (rate, AnalysisTestSignals::sine (rate, f, 8.0, 0.5));
            const double total = std::accumulate (power.begin(), power.end(), 0.0);
            double near = power[(size_t) band];
            if (band > 0)
                near += power[(size_t) band - 1];
            if (band < 120)
                near += power[(size_t) band + 1];
            SCOPED_TRACE ("rate " + std::to_string (rate) + " band " + std::to_string (band));
            EXPECT_GE (near / total, 0.9);
            EXPECT_GE (power[(size_t) band] / total, 0.8);
            EXPECT_NEAR (10.0 * std::log10 (total), 10.0 * std::log10 (0.125), 0.5);
        }
}

// Stationary pink noise has the same power in every band: the analyser reads it flat within
// ±0.5 dB over all bands under Nyquist. The lowest bands are a bit over a hertz wide, so their
// reading of random noise settles only over tens of seconds (about 44 s here).
TEST (SemitoneAnalyser, PinkNoiseReadsFlat)
{
    for (const auto rate : kRates)
    {
        const int order = rate > 100000.0 ? 23 : (rate > 50000.0 ? 22 : 21);
        const auto noise = AnalysisTestSignals::pinkNoise (rate, order, 1, 0.1);
        SemitoneAnalyser a (rate);
        a.push (noise.data(), nullptr, (int) noise.size());
        const auto db = a.bandLevelsDb();

        std::vector<double> heard;
        for (int b = 0; b < SemitoneAnalyser::kNumBands; ++b)
            if (FrequencyTable::bandFrequency (b) * 1.03 < 0.5 * rate)
                heard.push_back (db[(size_t) b]);
        const double mean = std::accumulate (heard.begin(), heard.end(), 0.0) / (double) heard.size();
        double worst = 0.0;
        int worstBand = 0;
        for (size_t b = 0; b < heard.size(); ++b)
            if (std::abs (heard[b] - mean) > worst)
            {
                worst = std::abs (heard[b] - mean);
                worstBand = (int) b;
            }
        EXPECT_LT (worst, 0.5) << "rate " << rate << ", band " << worstBand << " after " << a.countedSeconds() << " s";
    }
}

// Silence and a fade far below the programme are not counted: a signal with them reads as the
// signal without them, and a channel pair reads its mid or side as asked.
TEST (SemitoneAnalyser, TheGateAndTheChannels)
{
    const double rate = 48000.0;
    const auto tone = AnalysisTestSignals::sine (rate, 440.0, 6.0, 0.5);
    auto withGaps = std::vector<float> ((size_t) (rate * 3.0), 0.0f);           // 3 s of silence
    withGaps.insert (withGaps.end(), tone.begin(), tone.end());
    for (const auto x : AnalysisTestSignals::sine (rate, 100.0, 4.0, 0.5 * 0.05)) // 26 dB down
        withGaps.push_back (x);

    SemitoneAnalyser gated (rate);
    gated.push (withGaps.data(), nullptr, (int) withGaps.size());
    EXPECT_NEAR (gated.countedSeconds(), 6.0, 0.11);
    EXPECT_NEAR (gated.seenSeconds(), 13.0, 0.11);
    const auto power = gated.bandPower();
    EXPECT_NEAR (10.0 * std::log10 (power[53]), 10.0 * std::log10 (0.125), 0.5);
    EXPECT_LT (power[29], power[53] * 1.0e-5); // the quiet 100 Hz tail counts for nothing

    // Left only: mid and side each hold half its amplitude; a mono copy has no side at all.
    const auto silence = std::vector<float> (tone.size(), 0.0f);
    SemitoneAnalyser mid (rate), side (rate, SemitoneAnalyser::Channel::Side), monoSide (rate, SemitoneAnalyser::Channel::Side);
    mid.push (tone.data(), silence.data(), (int) tone.size());
    side.push (tone.data(), silence.data(), (int) tone.size());
    monoSide.push (tone.data(), tone.data(), (int) tone.size());
    EXPECT_NEAR (10.0 * std::log10 (mid.bandPower()[53]), 10.0 * std::log10 (0.125 / 4.0), 0.5);
    EXPECT_NEAR (10.0 * std::log10 (side.bandPower()[53]), 10.0 * std::log10 (0.125 / 4.0), 0.5);
    EXPECT_EQ (monoSide.countedSeconds(), 0.0);
}

// Bytes read as floats can be any number: the largest finite ones must not overflow the transforms
// (the fuzzer found a float WAV whose levels came out as NaN), whether they come from a file or
// from a host's input.
TEST (SemitoneAnalyser, HugeFiniteSamplesGiveFiniteLevels)
{
    const double rate = 8000.0;
    std::vector<float> garbage ((size_t) (rate * 12.0));
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (i % 3 == 0 ? 3.0e38f : i % 3 == 1 ? -5.0e32f : 1.0e5f) * (i % 7 == 0 ? -1.0f : 1.0f);

    SemitoneAnalyser analyser (rate);
    analyser.push (garbage.data(), garbage.data(), (int) garbage.size());
    ASSERT_GT (analyser.countedSeconds(), 1.0);
    for (const auto db : analyser.bandLevelsDb())
        ASSERT_TRUE (std::isfinite (db));

    ResonanceFinder finder (rate, 0.0);
    finder.push (garbage.data(), nullptr, (int) garbage.size());
    for (const auto p : finder.latestProminence())
        ASSERT_TRUE (std::isfinite (p));
    for (const auto& c : finder.candidates())
        EXPECT_TRUE (std::isfinite (c.prominenceDb));
}
