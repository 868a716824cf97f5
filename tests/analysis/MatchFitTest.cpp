// The match, end to end in the engine: pink noise through a known equaliser setting is the
// reference, the bare noise the source; the fitted bands, played on the same noise, must give the
// reference's spectrum back.

#include "analysis/MatchFit.h"
#include "analysis/SemitoneAnalyser.h"
#include "engine/BandLimits.h"
#include "engine/BandResponseSnapshot.h"
#include "engine/WeaverEngine.h"
#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/analysis/SixthOctaveComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// How even the gains over the active bands are: the largest step between neighbours, and the
// reversals, where the gains turn from rising to falling or back. A step of one gain step
// (0.1 dB) or less is rounding, not a direction.
struct Evenness
{
    double maxStepDb = 0.0;
    int reversals = 0;
};

Evenness evennessOf (const MatchFit::Result& fit)
{
    Evenness e;
    int direction = 0;
    for (size_t b = 0; b + 1 < (size_t) MatchFit::kNumBands; ++b)
    {
        if (! fit.target.active[b] || ! fit.target.active[b + 1])
            continue;
        const double step = fit.gains[b + 1] - fit.gains[b];
        e.maxStepDb = std::max (e.maxStepDb, std::abs (step));
        if (std::abs (step) < 0.15)
            continue;
        const int d = step > 0.0 ? 1 : -1;
        e.reversals += direction != 0 && d != direction ? 1 : 0;
        direction = d;
    }
    return e;
}

// The analog second-order peaking section H(s) = (s^2 + s sqrt(G)/Q + 1) / (s^2 + s/(sqrt(G) Q) + 1)
// at s = j f/f0, in dB: G at f0, half the dB gain at the band edges.
double bellDb (double f, double f0, double q, double gainDb)
{
    const double a = std::pow (10.0, gainDb / 40.0), w = f / f0, re = 1.0 - w * w;
    const double num = re * re + (a * w / q) * (a * w / q), den = re * re + (w / (a * q)) * (w / (a * q));
    return 10.0 * std::log10 (num / den);
}

// The rms difference between the target and the curve a fit's gains make, at the band centres and
// the quarter tones between active bands (the target there halfway in dB). The curve sums the
// analog bells at the gains the engine plays (it weights a band's gain by loudness).
double residualRmsDb (const MatchFit::Result& fit, double rate)
{
    WeaverEngine engine (false, true);
    engine.prepare ({ rate, 512, 2 });
    engine.setEqMode (BandLimits::Normal);
    std::array<double, MatchFit::kNumBands> played {};
    for (int b = 0; b < MatchFit::kNumBands; ++b)
    {
        engine.setBandFilterType (b, BandLimits::Bell);
        engine.setBandSlope (b, MatchFit::kSlope);
        engine.setBandQ (b, MatchFit::kQ);
        engine.setBandGain (b, fit.gains[(size_t) b]);
        const auto snapshot = engine.readBandSnapshot (b);
        played[(size_t) b] = snapshot->bellActive ? snapshot->playedGain : 0.0;
    }

    const auto& t = fit.target;
    double sumSquares = 0.0;
    int n = 0;
    for (size_t b = 0; b < (size_t) MatchFit::kNumBands; ++b)
        for (const int quarter : { 0, 1 })
        {
            const double f = FrequencyTable::bandFrequency ((int) b) * std::pow (2.0, quarter / 24.0);
            if (! t.active[b] || f >= 0.49 * rate || (quarter == 1 && (b + 1 == (size_t) MatchFit::kNumBands || ! t.active[b + 1])))
                continue;
            double curve = 0.0;
            for (int k = 0; k < MatchFit::kNumBands; ++k)
                curve += played[(size_t) k] == 0.0 ? 0.0 : bellDb (f, FrequencyTable::bandFrequency (k), MatchFit::kQ, played[(size_t) k]);
            const double wanted = quarter == 0 ? t.db[b] : 0.5 * (t.db[b] + t.db[b + 1]);
            sumSquares += (wanted - curve) * (wanted - curve);
            ++n;
        }
    return std::sqrt (sumSquares / n);
}

// 1 below x = 0, 0 above x = 1, a raised cosine between.
double ease (double x)
{
    return x <= 0.0 ? 1.0 : x >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * x));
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
        const auto even = evennessOf (fit);
        EXPECT_LE (even.maxStepDb, 1.5);
        EXPECT_LE (even.reversals, 4);
        std::printf ("[ figures  ] %.1f kHz: worst %.2f dB, rms %.2f dB, fit residual rms %.2f max %.2f dB; "
                     "gains: largest step %.1f dB, %d reversals\n",
                     rate / 1000.0, worst, rms, fit.residualRmsDb, fit.residualMaxDb, even.maxStepDb, even.reversals);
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

// Neighbouring bells overlap, so many gain sets make nearly the same curve; the fit must choose an
// even one. On smooth targets the gains step by 1.5 dB at most and hardly turn, at a residual
// within 0.1 dB of the fit that weighs the curve alone; a jagged target, which no even set follows,
// still gets bounded gains and a curve closer to it than flat.
TEST (MatchFit, EvenGainsAtTheResidualOfTheClosestFit)
{
    struct Case
    {
        const char* name;
        double (*db) (double hz, int band);
        double lowHz, highHz;
        bool smooth;
    };
    const Case cases[] = {
        // Limits: the bands beside the flat ones outside must not be pulled towards them.
        { "tilt -3 dB/oct within 63 Hz..16 kHz", [] (double f, int) { return -3.0 * std::log2 (f / 1000.0); }, 63.0, 16000.0, true },
        // Clamped as a target is, out to both ends of the range, where the end bands have one neighbour.
        { "tilt -3 dB/oct, +-12 dB at most", [] (double f, int) { return std::clamp (-3.0 * std::log2 (f / 1000.0), -12.0, 12.0); }, 0.0, 0.0, true },
        { "+6 dB bump two octaves wide at 1 kHz", [] (double f, int) { return 6.0 * ease (std::abs (std::log2 (f / 1000.0))); }, 0.0, 0.0, true },
        { "+6 dB low step eased over 150..300 Hz", [] (double f, int) { return 6.0 * ease (std::log2 (f / 150.0)); }, 0.0, 0.0, true },
        { "+-3 dB alternating by semitone", [] (double, int b) { return b % 2 == 0 ? 3.0 : -3.0; }, 0.0, 0.0, false },
    };

    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MatchFit::Target target;
        for (int b = 0; b < MatchFit::kNumBands; ++b)
        {
            const auto f = FrequencyTable::bandFrequency (b);
            const bool active = (c.lowHz <= 0.0 || f >= c.lowHz) && (c.highHz <= 0.0 || f <= c.highHz);
            target.active[(size_t) b] = active;
            target.db[(size_t) b] = active ? c.db (f, b) : 0.0;
            target.numActive += active ? 1 : 0;
        }

        MatchFit::Settings closest;
        closest.evenness = 0.0;
        const auto before = MatchFit::fit (target, rate, closest);
        const auto after = MatchFit::fit (target, rate, {});
        const auto evenBefore = evennessOf (before), evenAfter = evennessOf (after);
        const auto rmsBefore = residualRmsDb (before, rate), rmsAfter = residualRmsDb (after, rate);

        EXPECT_NEAR (rmsAfter, after.residualRmsDb, 0.02); // the fit's own figure is the bells' curve
        if (c.smooth)
        {
            EXPECT_LE (evenAfter.maxStepDb, 1.5);
            EXPECT_LE (evenAfter.reversals, 2);
            EXPECT_LE (rmsAfter, rmsBefore + 0.1);
        }
        else
        {
            EXPECT_LE (evenAfter.maxStepDb, 3.0);
            EXPECT_LT (rmsAfter, 3.0);
        }
        std::printf ("[ figures  ] %-38s largest step %4.1f -> %.1f dB, reversals %3d -> %d, residual rms %.3f -> %.3f dB\n",
                     c.name, evenBefore.maxStepDb, evenAfter.maxStepDb, evenBefore.reversals, evenAfter.reversals, rmsBefore, rmsAfter);
    }
}
