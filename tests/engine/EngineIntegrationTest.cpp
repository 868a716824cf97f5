// The engine with its owned parts wired in: response snapshots against the measured response,
// and matched bells handed over from the design thread.
#include <gtest/gtest.h>

#include "engine/BandResponseSnapshot.h"
#include "engine/MatchedBellDesigner.h"
#include "tests/engine/EngineTestSupport.h"


using namespace enginetest;

namespace
{
// One band configuration together with the EQ mode it runs under.
struct BandSetting
{
    const char* label;
    int band, type;
    float gain;
    double q;
    float slope;
    int mode;
};

// The filter type is set before Q because entering a cut resets Q to 0.7071, which would overwrite
// a Q set earlier.
void apply (WeaverEngine& e, const BandSetting& s)
{
    e.setEqMode (s.mode);
    e.updateGlobalSaturation();
    e.updateTransformerFilter();
    e.setBandFilterType (s.band, s.type);
    e.setBandQ (s.band, s.q);
    e.setBandSlope (s.band, s.slope);
    e.setBandGain (s.band, s.gain);
}

// The snapshot reports a linear magnitude, so it is converted to dB for comparison with the
// measured response.
double snapshotDb (const WeaverEngine& e, int band, double f)
{
    auto reader = e.readBandSnapshot (band);
    return toDb (reader->getMagnitudeAtFrequency (f));
}
} // namespace

// Each band type's snapshot draws what the engine plays, within 0.01 dB.
TEST (EngineSnapshots, MagnitudeEqualsTheMeasuredResponseForEveryType)
{
    // Covers each band type, with Modern mode on a bell and a shelf, and both cuts and boosts.
    const BandSetting cases[] = {
        { "bell", 40, BandLimits::Bell, 6.0f, 1.5, 0.0f, BandLimits::Normal },
        { "steep bell cut", 50, BandLimits::Bell, -9.0f, 3.0, 1.0f, BandLimits::Normal },
        { "high bell, Modern", 105, BandLimits::Bell, 5.0f, 2.0, 0.3f, BandLimits::Modern },
        { "low shelf", 30, BandLimits::LowShelf, 8.0f, 0.7, 0.6f, BandLimits::Normal },
        { "high shelf with dip", 90, BandLimits::HighShelf, -6.0f, 0.9, 0.2f, BandLimits::Modern },
        { "high cut, resonant", 80, BandLimits::HighCut, -2.0f, 8.0, 0.4f, BandLimits::Normal },
        { "low cut", 25, BandLimits::LowCut, 0.0f, 0.7071, 0.3f, BandLimits::Normal },
        { "band pass", 53, BandLimits::BandPass, 3.0f, 0.6, 0.5f, BandLimits::Normal },
        { "notch", 60, BandLimits::Notch, 0.0f, 6.0, 0.2f, BandLimits::Normal },
        { "all pass", 70, BandLimits::AllPass, 0.0f, 2.0, 0.0f, BandLimits::Normal },
    };
    const double fs = 48000.0;
    const double probes[] = { 30.0, 80.0, 200.0, 443.0, 1000.0, 2500.0, 6000.0, 11000.0, 19000.0 };

    for (const auto& c : cases)
    {
        WeaverEngine engine (false, true);
        engine.prepare ({ fs, 512, 2 });
        apply (engine, c);
        const auto ir = impulseResponse (engine, 65536);
        for (double f : probes)
        {
            const double measured = responseDb (ir, f, fs);
            // Points below −90 dB are skipped, so deep stop bands do not fail on float noise.
            if (measured < -90.0)
                continue; // below what float processing resolves
            EXPECT_NEAR (snapshotDb (engine, c.band, f), measured, 0.01) << c.label << " at " << f << " Hz";
        }
    }
}

TEST (EngineSnapshots, FlatBandsSequencesAndEnginesWithoutSnapshots)
{
    WeaverEngine engine (false, true);
    engine.prepare ({ 48000.0, 512, 2 });
    {
        auto reader = engine.readBandSnapshot (12);
        ASSERT_TRUE (reader);
        // An untouched band draws exactly unity gain at every frequency, not merely close to it.
        EXPECT_TRUE (reader->flat);
        for (double f : { 20.0, 1000.0, 20000.0 })
            EXPECT_EQ (reader->getMagnitudeAtFrequency (f), 1.0);
    }

    const int before = engine.readBandSnapshot (12)->sequence;
    engine.setBandGain (12, 3.0f);
    engine.setBandGain (12, 4.0f);
    // Each setBandGain call advances the sequence by one, so two calls add 2.
    EXPECT_EQ (engine.readBandSnapshot (12)->sequence, before + 2);
    EXPECT_FALSE (engine.readBandSnapshot (12)->flat);
    // Band 121 is one past the top band and −1 is below the bottom, so both return an empty
    // reader.
    EXPECT_FALSE (engine.readBandSnapshot (121));
    EXPECT_FALSE (engine.readBandSnapshot (-1));

    WeaverEngine plain (false, false);
    plain.prepare ({ 48000.0, 512, 2 });
    EXPECT_FALSE (plain.hasSnapshots());
    EXPECT_FALSE (plain.readBandSnapshot (12));
}

namespace
{
// Processes silence until the design thread has answered, then measures.
std::vector<float> settledImpulseResponse (WeaverEngine& engine)
{
    // Silence is processed first so the matched design from the design thread is in place before
    // the impulse is measured.
    settleMatchedDesigns (engine);
    return impulseResponse (engine, 32768);
}
} // namespace

TEST (EngineMatchedBells, HighBellTakesTheAnalogShape)
{
    const double fs = 48000.0;
    const int band = 111; // G9, 12.5 kHz: well above 7 % of the rate
    const float gain = 6.0f;
    const double q = 1.0;
    const double f0 = bandFrequency (band);
    const double geff = gain * loudnessWeight (f0);

    auto configure = [&] (WeaverEngine& e) {
        e.prepare ({ fs, 512, 2 });
        e.setBandQ (band, q);
        e.setBandGain (band, gain);
    };
    // The first constructor flag enables the matched-bell design thread; the other engine keeps
    // the plain bilinear bell for comparison.
    WeaverEngine matched (true, false), orfanidis (false, false);
    configure (matched);
    configure (orfanidis);
    const auto irMatched = settledImpulseResponse (matched);
    const auto irPlain = impulseResponse (orfanidis, 32768);

    double worstMatched = 0.0, worstPlain = 0.0;
    // Ninety-six log-spaced points from 40 Hz to 0.45 × fs: r = 0 gives 40 Hz and r = 95 gives
    // 21.6 kHz.
    for (int r = 0; r < 96; ++r)
    {
        const double f = 40.0 * std::pow (0.45 * fs / 40.0, r / 95.0);
        const double target = toDb (MatchedBellDesigner::analogMagnitude (f, fs, f0, q, (float) geff, 1));
        worstMatched = std::max (worstMatched, std::abs (responseDb (irMatched, f, fs) - target));
        worstPlain = std::max (worstPlain, std::abs (responseDb (irPlain, f, fs) - target));
    }
    // The matched bell must stay within 0.25 dB of the analog shape everywhere, while the bilinear
    // one strays by more than 0.5 dB somewhere.
    EXPECT_LT (worstMatched, 0.25);
    EXPECT_GT (worstPlain, 0.5); // the bilinear bell really is cramped here
}

// A matched high bell plays its loudness-weighted gain; its snapshot draws that, not the gain as
// set (which at 8-16 kHz is up to 30 % off).
TEST (EngineMatchedBells, TheSnapshotDrawsWhatTheMatchedBellPlays)
{
    const double fs = 48000.0;
    for (const auto& [band, gain] : { std::pair { 103, -8.0f }, std::pair { 111, 6.0f }, std::pair { 96, 10.0f } })
    {
        WeaverEngine engine (true, true);
        engine.prepare ({ fs, 512, 2 });
        engine.setBandQ (band, 2.0);
        engine.setBandGain (band, gain);
        const auto ir = settledImpulseResponse (engine);
        // Asserted first so the comparison below exercises a matched bell, not the bilinear
        // fallback.
        ASSERT_TRUE (engine.isBandMatched (band));
        for (const double octaves : { -1.0, -0.25, 0.0, 0.25, 0.5 })
        {
            const double f = WeaverEngine::getBandTable()[(size_t) band].frequency * std::pow (2.0, octaves);
            // Skips probes at or above 0.45 × fs, such as band 111 half an octave up.
            if (f < 0.45 * fs)
            {
                EXPECT_NEAR (snapshotDb (engine, band, f), responseDb (ir, f, fs), 0.25) << "band " << band << " at " << f;
            }
        }
    }
}

TEST (EngineMatchedBells, FailedDesignLeavesTheAudioUntouched)
{
    const double fs = 48000.0;
    // Find a setting whose matched design fails, as the engine would request it.
    MatchedBellDesigner designer;
    int band = -1;
    double q = 0.0;
    // Tries bands 100..118 at Q 30, 20 and 12 with a 9 dB weighted gain at order 10, stopping at
    // the first design that fails.
    for (int b = 100; b <= 118 && band < 0; ++b)
        for (double candidate : { 30.0, 20.0, 12.0 })
        {
            const double f0 = bandFrequency (b);
            const auto result = designer.design (fs, f0, candidate, (float) (9.0 * loudnessWeight (f0)), 10);
            if (! result.ok)
            {
                band = b;
                q = candidate;
                break;
            }
        }
    ASSERT_GE (band, 0) << "no failing design found to test with";

    auto configure = [&] (WeaverEngine& e) {
        e.prepare ({ fs, 512, 2 });
        // Slope 1 gives order 10, the order the search above passed to the designer.
        e.setBandSlope (band, 1.0f);
        e.setBandQ (band, q);
        e.setBandGain (band, 9.0f);
    };
    WeaverEngine withThread (true, false), without (false, false);
    configure (withThread);
    configure (without);
    const auto a = settledImpulseResponse (withThread);
    const auto b = settledImpulseResponse (without);
    // Every sample must match the engine without a design thread, so a failed design falls back to
    // the same filter bit for bit.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}
