// The match, end to end in the engine: pink noise through a known equaliser setting is the
// reference, the bare noise the source; the fitted bands, played on the same noise, must give the
// reference's spectrum back.

#include "analysis/MatchFit.h"
#include "analysis/SemitoneAnalyser.h"
#include "engine/BandLimits.h"
#include "engine/WeaverEngine.h"
#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/analysis/SixthOctaveComparison.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Setting
{
    int band, type;
    float gain;
    double q;
};

// Plays a mono signal through an engine in Normal mode with the given bands set (matched high
// bells designed in line, as an offline render does).
std::vector<float> play (double rate, const std::vector<float>& in, const std::vector<Setting>& bands)
{
    WeaverEngine engine (true, false);
    engine.setSynchronousDesigns (true);
    engine.prepare ({ rate, 512, 2 });
    for (const auto& s : bands)
    {
        engine.setBandFilterType (s.band, s.type);
        engine.setBandSlope (s.band, s.type == BandLimits::Bell ? MatchFit::kSlope : 0.0f);
        engine.setBandQ (s.band, s.q);
        engine.setBandGain (s.band, s.gain);
    }

    std::vector<float> left (in), right (in);
    for (size_t start = 0; start < in.size(); start += 512)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        juce::dsp::AudioBlock<float> block (channels, 2, std::min<size_t> (512, in.size() - start));
        engine.process (block);
    }
    return left;
}

MatchFit::Levels levels (double rate, const std::vector<float>& x)
{
    SemitoneAnalyser a (rate);
    a.push (x.data(), nullptr, (int) x.size());
    return a.bandLevelsDb();
}

} // namespace

TEST (MatchFit, FollowsAKnownSettingOnPinkNoise)
{
    using B = BandLimits::FilterType;
    const std::vector<Setting> known { { 17, B::LowShelf, 4.0f, 0.7 },   // 55 Hz
                                       { 41, B::Bell, -5.0f, 1.0 },      // 220 Hz
                                       { 65, B::Bell, 3.0f, 2.5 },       // 880 Hz
                                       { 84, B::Bell, 6.0f, 1.5 },       // 2.6 kHz
                                       { 108, B::HighShelf, -8.0f, 0.7 } };  // 10.5 kHz

    for (const auto& [rate, order] : { std::pair { 44100.0, 20 }, std::pair { 96000.0, 21 } })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        const auto source = AnalysisTestSignals::pinkNoise (rate, order, 1, 0.05);
        const auto reference = play (rate, source, known);
        const auto fit = MatchFit::match (levels (rate, reference), levels (rate, source), rate, {});

        std::vector<Setting> fitted;
        for (int b = 0; b < MatchFit::kNumBands; ++b)
            fitted.push_back ({ b, B::Bell, fit.gains[(size_t) b], MatchFit::kQ });
        const auto c = SixthOctaveComparison::of (levels (rate, reference), levels (rate, play (rate, source, fitted)));
        const auto worst = c.worstDb, rms = c.rmsDb;
        EXPECT_LE (worst, 1.0);
        EXPECT_LE (rms, 0.5);
        EXPECT_LE (fit.residualRmsDb, 0.5);
        std::printf ("[ figures  ] %.1f kHz: worst %.2f dB, rms %.2f dB, fit residual rms %.2f max %.2f dB\n",
                     rate / 1000.0, worst, rms, fit.residualRmsDb, fit.residualMaxDb);
    }
}

// The overall level never reaches the curve; the amount scales it; limits keep bands flat; a
// silent reference gives nothing to fit.
TEST (MatchFit, LevelAmountLimitsAndSilence)
{
    const double rate = 48000.0;
    const auto source = AnalysisTestSignals::pinkNoise (rate, 19, 1, 0.05);
    auto reference = play (rate, source, { { 60, BandLimits::Bell, 6.0f, 1.0 } });
    const auto refDb = levels (rate, reference);
    const auto srcDb = levels (rate, source);
    auto louderDb = refDb;
    for (auto& l : louderDb)
        l += 12.0;

    const auto plain = MatchFit::match (refDb, srcDb, rate, {});
    const auto louder = MatchFit::match (louderDb, srcDb, rate, {});
    for (int b = 0; b < MatchFit::kNumBands; ++b)
        EXPECT_NEAR (plain.curve[(size_t) b], louder.curve[(size_t) b], 0.1) << b;
    EXPECT_NEAR (louder.target.levelOffsetDb - plain.target.levelOffsetDb, 12.0, 1.0e-9);
    EXPECT_NEAR (plain.curve[60], 6.0, 0.5);

    MatchFit::Settings half;
    half.amount = 0.5;
    half.lowHz = 100.0;
    half.highHz = 5000.0;
    const auto halved = MatchFit::match (refDb, srcDb, rate, half);
    half.amount = 1.0;
    const auto whole = MatchFit::match (refDb, srcDb, rate, half);
    EXPECT_NEAR (halved.curve[60], 0.5 * whole.curve[60], 0.2);
    for (int b = 0; b < MatchFit::kNumBands; ++b)
    {
        const auto f = FrequencyTable::bandFrequency (b);
        if (f < 100.0 || f > 5000.0)
        {
            EXPECT_EQ (halved.gains[(size_t) b], 0.0f) << b;
        }
    }

    MatchFit::Levels silent;
    silent.fill (10.0 * std::log10 (SemitoneAnalyser::kSilentBandPower));
    const auto nothing = MatchFit::match (silent, srcDb, rate, {});
    EXPECT_EQ (nothing.target.numActive, 0);
    for (const auto g : nothing.gains)
        EXPECT_EQ (g, 0.0f);
}
