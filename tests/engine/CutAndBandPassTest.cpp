// Low/high cuts and band passes (state-variable chains) measured through the engine and compared
// with chains of bilinear state-variable sections solved independently here.

#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace enginetest;

namespace
{
constexpr double kFs = 48000.0;
constexpr double kButterK = 1.0 / 0.7071;

// Response of w full sections at fc plus, when phi > 0.001, one section at the moved cutoff.
std::complex<double> cutChain (double f, double fc, int whole, double phi, bool lowCut)
{
    const int output = lowCut ? 1 : 0;
    std::complex<double> h = 1.0;
    for (int i = 0; i < whole; ++i)
        h *= svfResponse (f, fc, kFs, kButterK, output);
    if (phi > 0.001)
    {
        const double limit = lowCut ? std::max (fc / 8.0, 5.0) : std::min (8.0 * fc, 0.478 * kFs);
        h *= svfResponse (f, fc * std::pow (limit / fc, 1.0 - phi), kFs, kButterK, output);
    }
    return h;
}

// The cutoff that puts the chain at -3 dB at the band, by bisection on a log scale.
double solveCutoff (double f, int whole, double phi, bool lowCut)
{
    double lo = std::log (f / 20.0), hi = std::log (std::min (f * 20.0, 0.47 * kFs));
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        const double db = toDb (std::abs (cutChain (f, std::exp (mid), whole, phi, lowCut)));
        // Raising the cutoff lowers a low cut's response at f and raises a high cut's.
        ((db < -3.0) == lowCut ? hi : lo) = mid;
    }
    return std::exp (0.5 * (lo + hi));
}
} // namespace

TEST (CutResponse, MinusThreeDbAtTheBandForEverySlope)
{
    struct Case { int type; int band; float slope; };
    const Case cases[] = {
        { BandLimits::LowCut, 40, 0.0f },  // x = 0.5: one fractional section
        { BandLimits::LowCut, 40, 0.2f },  // x = 2: two full sections
        { BandLimits::LowCut, 40, 1.0f },  // x = 8: eight full sections
        { BandLimits::HighCut, 90, 0.5f }, // x = 4.25: four full and a fractional section
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (kFs);
        engine->setBandFilterType (c.band, c.type);
        engine->setBandSlope (c.band, c.slope);
        const double f0 = bandFrequency (c.band);
        const bool lowCut = c.type == BandLimits::LowCut;
        const double x = 7.5 * (double) c.slope + 0.5;
        const int whole = (int) x;
        const double fc = solveCutoff (f0, whole, x - whole, lowCut);
        const auto ir = impulseResponse (*engine, 65536);

        EXPECT_NEAR (responseDb (ir, f0, kFs), -3.0, 0.01) << "band " << c.band << " slope " << c.slope;
        for (double ratio : { 0.25, 0.5, 0.8, 1.25, 2.0, 4.0 })
        {
            const double expected = toDb (std::abs (cutChain (f0 * ratio, fc, whole, x - whole, lowCut)));
            if (expected > -80.0)
            {
                EXPECT_NEAR (responseDb (ir, f0 * ratio, kFs), expected, 0.02) << "slope " << c.slope << " ratio " << ratio;
            }
        }
    }
}

TEST (CutResponse, QAboveThreeQuartersBlendsInAResonanceSection)
{
    // amount a = ln(Q / 0.7071) / ln(20 / 0.7071), clamped to 0..1; the blend is a H + (1 - a).
    struct Case { double q; double amount; };
    const Case cases[] = { { 0.7071, 0.0 }, { 2.0, std::log (2.0 / 0.7071) / 3.342315453925933 }, { 20.0, 1.0 } };

    const int band = 40;
    const double f0 = bandFrequency (band);
    const double fc = solveCutoff (f0, 2, 0.0, true);
    for (const auto& c : cases)
    {
        auto engine = makeEngine (kFs);
        engine->setBandFilterType (band, BandLimits::LowCut);
        engine->setBandSlope (band, 0.2f);
        engine->setBandQ (band, c.q);
        const auto ir = impulseResponse (*engine, 65536);
        for (double ratio : { 0.5, 0.8, 1.0, 1.5, 3.0 })
        {
            const double f = f0 * ratio;
            const auto main = cutChain (f, fc, 2, 0.0, true);
            const auto blend = c.amount * svfResponse (f, fc, kFs, kButterK, 1) + (1.0 - c.amount);
            EXPECT_NEAR (responseDb (ir, f, kFs), toDb (std::abs (main * blend)), 0.02) << "Q " << c.q << " ratio " << ratio;
        }
    }
}

TEST (CutResponse, GainIsTheOutputLevel)
{
    auto engine = makeEngine (kFs);
    engine->setBandFilterType (30, BandLimits::HighCut);
    engine->setBandGain (30, -6.0f);
    const auto ir = impulseResponse (*engine, 65536);
    EXPECT_NEAR (responseDb (ir, bandFrequency (30), kFs), -9.0, 0.01);
    EXPECT_NEAR (responseDb (ir, 5.0, kFs), -6.0, 0.01);
}

TEST (CutSettings, EnteringACutResetsQ)
{
    auto engine = makeEngine (kFs);
    engine->setBandQ (10, 4.0);
    engine->setBandFilterType (10, BandLimits::LowCut);
    EXPECT_DOUBLE_EQ (engine->getBandQ (10), 0.7071);
    engine->setBandQ (10, 3.0);
    engine->setBandFilterType (10, BandLimits::HighCut); // cut to cut keeps Q
    EXPECT_DOUBLE_EQ (engine->getBandQ (10), 3.0);
    engine->setBandFilterType (10, 9);                       // unknown types are ignored
    EXPECT_EQ (engine->getBandFilterType (10), BandLimits::HighCut);
}

TEST (BandPassResponse, NarrowAndWideDesignsAtA4)
{
    const int band = 53;
    const double f0 = bandFrequency (band);

    struct Case { float slope; double q; float gain; double lowEdge; double highEdge; };
    const Case cases[] = {
        { 0.0f, 1.0, 0.0f, 320.0, 606.0 },  // narrow, t = 0.988
        { 0.0f, 0.5, 6.0f, 220.0, 880.0 },  // wide, t = 0.494, two octaves
        { 1.0f, 1.0, 0.0f, 311.0, 623.0 },  // wide, eight pairs, t = 0.323, one octave
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("slope " + std::to_string (c.slope) + " Q " + std::to_string (c.q));
        auto engine = makeEngine (kFs);
        engine->setBandFilterType (band, BandLimits::BandPass);
        engine->setBandSlope (band, c.slope);
        engine->setBandQ (band, c.q);
        engine->setBandGain (band, c.gain);
        const auto ir = impulseResponse (*engine, 65536);

        EXPECT_NEAR (responseDb (ir, f0, kFs), c.gain, 0.01);
        EXPECT_NEAR (responseDb (ir, c.lowEdge, kFs), c.gain - 3.0, 0.1);
        EXPECT_NEAR (responseDb (ir, c.highEdge, kFs), c.gain - 3.0, 0.1);
    }

    // The narrow case in full: one high-pass and one low-pass section at the band with k = 1 / t.
    auto engine = makeEngine (kFs);
    engine->setBandFilterType (band, BandLimits::BandPass);
    engine->setBandQ (band, 1.0);
    const auto ir = impulseResponse (*engine, 65536);
    const double k = 1.0 / 0.988;
    const double norm = std::abs (svfResponse (f0, f0, kFs, k, 1) * svfResponse (f0, f0, kFs, k, 0));
    for (double f = 50.0; f < 10000.0; f *= 1.4)
        EXPECT_NEAR (responseDb (ir, f, kFs), toDb (std::abs (svfResponse (f, f0, kFs, k, 1) * svfResponse (f, f0, kFs, k, 0)) / norm),
                     0.02) << f;
}

// At the edges of the band table and of every rate: a high cut or a band pass on the top band
// (next to Nyquist at 44.1 kHz) and a low cut or a wide band pass on the bottom band (whose
// lowest sections stop at the 5 Hz floor) stay stable and finite, pass what they should pass at
// 0 dB, and stop what they should stop.
TEST (CutAndBandPassLimits, EdgeBandsAtEveryRateAreStableAndPassAndStopWhereTheyShould)
{
    struct Case
    {
        const char* what;
        int type, band;
        double q;
        double passHz;   // a frequency the filter passes at 0 dB (0: none)
        double stopHz;   // a frequency it stops by 20 dB or more (0: none)
    };
    const Case cases[] = {
        { "high cut, top band", BandLimits::HighCut, 120, 0.7071, 1000.0, 0.0 },
        { "low cut, bottom band", BandLimits::LowCut, 0, 0.7071, 1000.0, 2.0 },
        { "narrow band pass, top band", BandLimits::BandPass, 120, 4.0, 0.0, 2000.0 },
        { "wide band pass, bottom band", BandLimits::BandPass, 0, 0.5, 0.0, 4000.0 },
    };

    for (const double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const auto& c : cases)
            for (const float slope : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << c.what << " at " << fs << " Hz, slope " << slope);
                auto engine = makeEngine (fs);
                engine->setBandFilterType (c.band, c.type);
                engine->setBandQ (c.band, c.q);
                engine->setBandSlope (c.band, slope);
                // Long enough for the lowest chains (the 5 Hz floor) to die away at 192 kHz.
                const auto ir = impulseResponse (*engine, 1 << 20);

                ASSERT_TRUE (std::all_of (ir.begin(), ir.end(), [] (float v) { return std::isfinite (v); }));
                // Stable: the response dies away (a chain down at the 5 Hz floor at 192 kHz rings
                // for a long time, but ever less).
                const auto energy = [&ir] (size_t from, size_t to)
                {
                    double sum = 0.0;
                    for (size_t n = from; n < to; ++n)
                        sum += (double) ir[n] * ir[n];
                    return sum;
                };
                const auto quarter = ir.size() / 4;
                const auto total = energy (0, ir.size()), last = energy (3 * quarter, ir.size());
                EXPECT_LT (last, 1e-6 * total) << "the response has not died away";
                EXPECT_LE (last, 1e-3 * energy (quarter, 2 * quarter) + 1e-30) << "the response is not dying away";

                if (c.passHz > 0.0)
                {
                    EXPECT_NEAR (responseDb (ir, c.passHz, fs), 0.0, 0.05);
                }
                if (c.stopHz > 0.0)
                {
                    EXPECT_LT (responseDb (ir, c.stopHz, fs), -20.0);
                }
            }
}
