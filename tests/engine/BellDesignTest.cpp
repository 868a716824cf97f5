// Bells and notches measured through the engine against the Butterworth parametric bell formula.

#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace enginetest;

namespace
{
// Band 67 (B5) at a rate where it sits where 1 kHz sits at 48 kHz, so the documented 1 kHz
// figures apply after scaling every frequency by r.
constexpr int kBandB5 = 67;
// Band 67's centre frequency comes from the engine's band table, so every expected figure below is
// scaled from it rather than hard-coded.
const double kB5 = bandFrequency (kBandB5);
// Multiplying a 1 kHz-referenced figure by kR moves it onto band 67's centre, so 1000 × kR is
// exactly kB5.
const double kR = kB5 / 1000.0;
// A digital response depends only on f / fs, so with fs scaled by the same kR band 67 sits at 1000
// / 48000 of the rate and the 1 kHz figures carry over unchanged.
const double kScaledFs = 48000.0 * kR;

// Sets a band so that its loudness-weighted gain is exactly targetDb.
void setWeightedGain (WeaverEngine& engine, int band, double targetDb)
{
    // The engine multiplies the set gain by the loudness weight, so dividing first lands the
    // designed gain on targetDb; with a weight of 1.043, 6 dB is set as about 5.753 dB.
    engine.setBandGain (band, (float) (targetDb / loudnessWeight (bandFrequency (band))));
}

// Reads the gain back rather than trusting targetDb, because the float stored by setBandGain does
// not multiply back to it exactly.
double weightedGain (WeaverEngine& engine, int band)
{
    // The product is rounded to float and back, so the expected bell uses a single-precision gain
    // rather than the exact double product.
    return (double) (float) ((double) engine.getBandGain (band) * loudnessWeight (bandFrequency (band)));
}
} // namespace

TEST (BellResponse, MatchesButterworthBellForBoostsAndCutsAtSlopes0And1)
{
    struct Case { double gainDb; float slope; int order; };
    // Slope 0 pairs with order 1 and slope 1 with order 10, the two ends of the round(1 + 9 ×
    // slope) mapping noted in the later tests.
    const Case cases[] = { { 6.0, 0.0f, 1 }, { -6.0, 0.0f, 1 }, { 6.0, 1.0f, 10 }, { -6.0, 1.0f, 10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("gain " + std::to_string (c.gainDb) + " slope " + std::to_string (c.slope));
        auto engine = makeEngine (kScaledFs);
        setWeightedGain (*engine, kBandB5, c.gainDb);
        engine->setBandQ (kBandB5, 1.0);
        engine->setBandSlope (kBandB5, c.slope);
        // The formula below is fed this read-back gain, so the 0.01 dB tolerance measures the
        // filter shape alone.
        const double g = weightedGain (*engine, kBandB5);
        const auto ir = impulseResponse (*engine, 16384);

        // Steps by a factor of 1.17, about a quarter octave, from 40 Hz to just under 20 kHz,
        // every point scaled by kR.
        for (double f = 40.0; f < 20000.0; f *= 1.17)
            EXPECT_NEAR (responseDb (ir, f * kR, kScaledFs), bellDb (f * kR, kScaledFs, kB5, 1.0, g, c.order), 0.01) << f;

        const double sign = c.gainDb > 0 ? 1.0 : -1.0;
        // The weighted gain was set to exactly ±6 dB, so the centre must reach it.
        EXPECT_NEAR (responseDb (ir, kB5, kScaledFs), 6.0 * sign, 0.01);
        // Band edges 1 kHz apart at half the dB gain.
        EXPECT_NEAR (responseDb (ir, 617.4 * kR, kScaledFs), 3.0 * sign, 0.02);
        // The two edges are geometric mirrors about 1 kHz: 617.4 × 1617.4 ≈ 998,600, close to
        // 1000².
        EXPECT_NEAR (responseDb (ir, 1617.4 * kR, kScaledFs), 3.0 * sign, 0.02);

        // A first-order bell is still about 1.9 dB off flat an octave out, at 500 Hz and 2 kHz.
        if (c.order == 1)
        {
            EXPECT_NEAR (responseDb (ir, 500.0 * kR, kScaledFs), 1.9 * sign, 0.1);
            EXPECT_NEAR (responseDb (ir, 2000.0 * kR, kScaledFs), 1.9 * sign, 0.1);
        }
        else
        {
            // A tenth-order bell has a flat top and steep sides: it is back to 0 dB an octave out,
            // yet still holds the full 6 dB at 800 Hz and 1.3 kHz.
            EXPECT_NEAR (responseDb (ir, 500.0 * kR, kScaledFs), 0.0, 0.01);
            EXPECT_NEAR (responseDb (ir, 2000.0 * kR, kScaledFs), 0.0, 0.01);
            EXPECT_NEAR (responseDb (ir, 800.0 * kR, kScaledFs), 6.0 * sign, 0.05);
            EXPECT_NEAR (responseDb (ir, 1300.0 * kR, kScaledFs), 6.0 * sign, 0.05);
        }
    }
}

TEST (BellResponse, FftOfImpulseFollowsTheBellAcrossTheSpectrum)
{
    auto engine = makeEngine (48000.0);
    engine->setBandGain (80, 9.0f);
    engine->setBandQ (80, 2.0);
    engine->setBandSlope (80, 0.5f); // order round(5.5) = 6
    const double g = weightedGain (*engine, 80);
    // The FFT is 2^14 points, matching the 16384-sample response, so bin n sits at 48000 × n /
    // 16384 Hz, about 2.93 Hz per bin.
    const auto spectrum = fftMagnitudeDb (impulseResponse (*engine, 16384), 14);

    // Steps 97 bins, about 284 Hz, at a time, skipping 8 bins at each end.
    for (size_t bin = 8; bin < spectrum.size() - 8; bin += 97)
    {
        const double f = 48000.0 * (double) bin / 16384.0;
        EXPECT_NEAR (spectrum[bin], bellDb (f, 48000.0, bandFrequency (80), 2.0, g, 6), 0.01) << f;
    }
}

TEST (BellResponse, LoudnessWeightScalesTheDesignedGain)
{
    // +10 dB set; designed gain = 10 x weight (B0 clamps 1.81 to 1.3; E10 uses the 12.5 kHz weight).
    struct Case { int band; double designedDb; };
    // Each expected figure is 10 × weight: band 53 weighs 1.043, band 92 0.970 and band 120 1.155,
    // and band 7's weight is held at 1.3.
    const Case cases[] = { { 7, 13.0 }, { 53, 10.43 }, { 92, 9.70 }, { 120, 11.55 } };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (48000.0);
        engine->setBandGain (c.band, 10.0f);
        const auto ir = impulseResponse (*engine, 65536);
        // The tight tolerance at the band centre checks the weight's value, not just its
        // direction.
        EXPECT_NEAR (responseDb (ir, bandFrequency (c.band), 48000.0), c.designedDb, 0.01) << "band " << c.band;
    }
}

TEST (BellResponse, TheEnginesLoudnessContourIsTheStandardsAtEveryBand)
{
    // 75 phon at 1 kHz is 75 dB SPL by the contour's definition (within the table's rounding).
    EXPECT_NEAR (iso226Phon75 (1000.0), 75.0, 0.2);

    // Covers every band, and the 1e-9 tolerance requires the engine's contour to match the
    // reference to rounding error.
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
        EXPECT_NEAR (WeaverEngine::iso226Spl (bandFrequency (band)), iso226Phon75 (bandFrequency (band)), 1e-9) << "band " << band;
}

TEST (BellResponse, WeightedGainOfPointOneDbOrLessIsInactive)
{
    // Band 53 weighs gains by about 1.043, band 7 by 1.3.
    struct Case { int band; float gain; bool active; };
    // The weighted gains straddle 0.1 dB: band 53 turns 0.09 into about 0.094 (inactive) and 0.1
    // into about 0.104 (active), and band 7 turns 0.07 into 0.091 and 0.08 into 0.104.
    const Case cases[] = { { 53, 0.09f, false }, { 53, -0.09f, false }, { 53, 0.1f, true },
                           { 53, -0.1f, true }, { 7, 0.07f, false }, { 7, 0.08f, true } };

    // A fixed seed makes the noise, and so any failure, repeat from run to run.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (const auto& c : cases)
    {
        // Coming down from an active design: the old coefficients must not keep playing.
        auto engine = makeEngine (48000.0);
        engine->setBandGain (c.band, 6.0f);
        engine->setBandGain (c.band, c.gain);
        std::vector<std::vector<float>> audio (2, std::vector<float> (4096));
        for (auto& ch : audio)
            for (auto& s : ch)
                s = dist (rng);
        const auto input = audio;
        run (*engine, audio);
        // Inactive means the output is bit-identical to the input; active means at least one
        // sample changed.
        EXPECT_EQ (audio == input, ! c.active) << "band " << c.band << " gain " << c.gain;
    }
}

TEST (BellResponse, NotchIsAMinus30DbBellScaledByTheLoudnessWeight)
{
    for (int band : { 7, 53, 92 })
    {
        auto engine = makeEngine (48000.0);
        engine->setBandFilterType (band, BandLimits::Notch);
        engine->setBandQ (band, 4.0);
        // The bounds confine the loudness weight to 0.7..1.3, since −39 = −30 × 1.3 and −21 = −30
        // × 0.7.
        const double depth = -30.0 * loudnessWeight (bandFrequency (band));
        EXPECT_GE (depth, -39.0);
        EXPECT_LE (depth, -21.0);
        const auto ir = impulseResponse (*engine, 65536);
        const double f0 = bandFrequency (band);
        EXPECT_NEAR (responseDb (ir, f0, 48000.0), depth, 0.02) << band;
        // At Q 4 the notch is narrow, so ratios of 0.97 and 1.03 probe its walls and 1.2 its
        // skirt, all against a first-order bell.
        for (double ratio : { 0.97, 1.03, 1.2 })
            EXPECT_NEAR (responseDb (ir, f0 * ratio, 48000.0), bellDb (f0 * ratio, 48000.0, f0, 4.0, depth, 1), 0.02);
    }
}

TEST (ModeQRule, EachModeReshapesTheBellBandwidth)
{
    // Measured bells against the formula with the mode's Q; Modern also widens by 1 / 0.92.
    struct Case { int mode; double gainDb; double qFactor; bool widen; };
    // Punchy's cut widens Q by 1 + 0.005 × 6 = 1.03; MasterClean narrows a boost by 0.7 and widens
    // a cut by 1.3.
    const Case cases[] = {
        { BandLimits::Normal, 6.0, 1.0, false },
        { BandLimits::Punchy, -6.0, 1.0 + 0.005 * 6.0, false },
        { BandLimits::Modern, 6.0, 1.0, true },
        { BandLimits::MasterClean, 6.0, 0.7, false },
        { BandLimits::MasterClean, -6.0, 1.3, false },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (kScaledFs);
        engine->setEqMode (c.mode);
        engine->setBandQ (kBandB5, 2.0);
        engine->setBandSlope (kBandB5, 0.3f); // order round(3.7) = 4
        // The gain goes in after mode, Q and slope, so the read-back gain below is the one the
        // final design uses.
        setWeightedGain (*engine, kBandB5, c.gainDb);
        const double g = weightedGain (*engine, kBandB5);
        const auto ir = impulseResponse (*engine, 16384);
        for (double f : { 600.0, 800.0, 1000.0, 1200.0, 1500.0 })
            EXPECT_NEAR (responseDb (ir, f * kR, kScaledFs),
                         bellDb (f * kR, kScaledFs, kB5, 2.0 * c.qFactor, g, 4, c.widen), 0.01)
                << "mode " << c.mode << " gain " << c.gainDb << " at " << f;
    }
}

TEST (ModeQRule, ApplyModeQFollowsTheModeAndFlavourTable)
{
    struct Case { int mode; int flavour; float gain; double expected; };
    // A Console boost divides Q by (1 + gain × rate) and a cut multiplies it, so British +6 dB
    // gives 2 / 1.21 ≈ 1.653; MasterClean at 0 dB takes the boost factor, 2 × 0.7 = 1.4.
    const Case cases[] = {
        { BandLimits::Normal, 0, 6.0f, 2.0 },
        { BandLimits::Console, BandLimits::British, 6.0f, 2.0 / (1.0 + 6.0 * 0.035) },
        { BandLimits::Console, BandLimits::British, -6.0f, 2.0 * (1.0 + 6.0 * 0.012) },
        { BandLimits::Console, BandLimits::American, 6.0f, 2.0 / (1.0 + 6.0 * 0.012) },
        { BandLimits::Console, BandLimits::American, -6.0f, 2.0 * (1.0 + 6.0 * 0.02) },
        { BandLimits::Console, BandLimits::Air, 6.0f, 2.0 / (1.0 + 6.0 * 0.005) },
        { BandLimits::Console, BandLimits::Air, -6.0f, 2.0 * (1.0 + 6.0 * 0.018) },
        { BandLimits::Punchy, 0, 8.0f, 2.0 * 1.2 },
        { BandLimits::Punchy, 0, -8.0f, 2.0 * 1.04 },
        { BandLimits::Modern, 0, 6.0f, 2.0 },
        { BandLimits::MasterClean, 0, 0.0f, 1.4 },
        { BandLimits::MasterTube, 0, 6.0f, 1.4 },
        { BandLimits::MasterTube, 0, -6.0f, 2.6 },
    };

    // applyModeQ is called without prepare, and one engine is reused, with mode and flavour reset
    // each case.
    WeaverEngine engine (false, false);
    for (const auto& c : cases)
    {
        engine.setEqMode (c.mode);
        engine.setConsoleFlavour (c.flavour);
        // Modern returns Q 2.0 unchanged here; the 1 / 0.92 widening in the test above is not part
        // of this value.
        EXPECT_NEAR (engine.applyModeQ (2.0, c.gain), c.expected, 1e-12) << "mode " << c.mode << " flavour " << c.flavour;
    }
}

TEST (BellResponse, ExtremeSettingsStayOnTheFormula)
{
    // The narrowest, lowest tenth-order bell rings for seconds; the widest, highest one has its
    // bandwidth clamped to 0.95 pi.
    struct Case { int band; double fs; double q; float gain; int seconds; };
    // Band 0 at 48 kHz runs 20 s (960,000 samples) so its Q 30 ring decays; band 120 at 44.1 kHz
    // needs only one second.
    const Case cases[] = { { 0, 48000.0, 30.0, -12.0f, 20 }, { 120, 44100.0, 0.1, 12.0f, 1 } };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (c.fs);
        engine->setBandQ (c.band, c.q);
        engine->setBandSlope (c.band, 1.0f);
        engine->setBandGain (c.band, c.gain);
        const double f0 = bandFrequency (c.band);
        const double g = weightedGain (*engine, c.band);
        const auto ir = impulseResponse (*engine, (int) c.fs * c.seconds);
        // Ratios down to ±0.5 % of the centre test the sharpest part of the narrow bell.
        for (double ratio : { 0.5, 0.98, 0.995, 1.0, 1.005, 1.02 })
            EXPECT_NEAR (responseDb (ir, f0 * ratio, c.fs), bellDb (f0 * ratio, c.fs, f0, c.q, g, 10), 0.02)
                << "band " << c.band << " ratio " << ratio;
    }
}
