// Shelves (stage cascades, Modern dip and plateau) and the all-pass, measured through the engine.

#include "tests/engine/EngineTestSupport.h"

#include "engine/BandResponseSnapshot.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
double weighted (float gain, int band)
{
    return (double) (float) ((double) gain * loudnessWeight (bandFrequency (band)));
}
} // namespace

TEST (ShelfResponse, SlopeSetsTheNumberOfEqualStages)
{
    // t stages of G_eff / t each: the cascade is the single cookbook shelf raised to the power t.
    struct Case { int type; int band; float slope; int stages; float gain; };
    const Case cases[] = {
        { BandLimits::LowShelf, 40, 0.0f, 1, 9.0f },
        { BandLimits::LowShelf, 40, 0.5f, 4, 9.0f },
        { BandLimits::LowShelf, 40, 1.0f, 8, -9.0f },
        { BandLimits::HighShelf, 100, 0.3f, 2, 6.0f },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (48000.0);
        engine->setBandFilterType (c.band, c.type);
        engine->setBandQ (c.band, 0.7071);
        engine->setBandSlope (c.band, c.slope);
        engine->setBandGain (c.band, c.gain);
        const double geff = weighted (c.gain, c.band);
        const double f0 = bandFrequency (c.band);
        const auto ir = impulseResponse (*engine, 32768);

        for (double f = 20.0; f < 20000.0; f *= 1.31)
        {
            const double one = toDb (std::abs (shelfResponse (c.type == BandLimits::LowShelf, f, 48000.0, f0, 0.7071,
                                                              geff / c.stages)));
            EXPECT_NEAR (responseDb (ir, f, 48000.0), c.stages * one, 0.02) << "band " << c.band << " at " << f;
        }

        // The plateau is the whole weighted gain.
        const double plateauAt = c.type == BandLimits::LowShelf ? 10.0 : 23000.0;
        EXPECT_NEAR (responseDb (ir, plateauAt, 48000.0), geff, 0.05);
    }
}

TEST (ShelfResponse, PlateauAndCentreHoldOnEveryBandAtEveryRate)
{
    // Eight stages of G_eff / 8: the plateau (0 Hz for a low shelf, Nyquist for a high shelf) is
    // exactly G_eff and the centre is the cookbook stage raised to the eighth power. Low bands at
    // high rates put the poles next to z = 1, where a single-precision design loses the plateau.
    // The drawn curve must show the same.
    struct Case { int type; float gain; double q; };
    const Case cases[] = { { BandLimits::LowShelf, 6.0f, BandLimits::kDefaultQ },
                           { BandLimits::HighShelf, -8.0f, 0.7071 } };
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    for (double fs : rates)
        for (const auto& c : cases)
        {
            const bool low = c.type == BandLimits::LowShelf;
            WeaverEngine engine (false, true);
            engine.prepare ({ fs, 512, 2 });
            for (int band = 0; band < WeaverEngine::kNumBands; ++band)
            {
                engine.clearState();
                engine.setBandFilterType (band, c.type);
                engine.setBandQ (band, c.q);
                engine.setBandSlope (band, 1.0f);
                engine.setBandGain (band, c.gain);

                const double f0 = bandFrequency (band);
                const double geff = weighted (c.gain, band);
                const std::vector<double> freqs { low ? 0.0 : fs / 2.0, f0, low ? f0 / 2.0 : std::min (2.0 * f0, 0.45 * fs) };
                const auto measured = measuredResponse (engine, freqs, fs);
                auto reader = engine.readBandSnapshot (band);
                for (size_t k = 0; k < freqs.size(); ++k)
                {
                    const double expected = 8.0 * toDb (std::abs (shelfResponse (low, freqs[k], fs, f0, c.q, geff / 8.0)));
                    const double error = toDb (std::abs (measured[k])) - expected;
                    EXPECT_NEAR (error, 0.0, 0.01) << "band " << band << " at " << freqs[k] << " Hz, " << fs << " Hz";
                    EXPECT_NEAR (toDb (reader->getMagnitudeAtFrequency (freqs[k])), expected, 0.01)
                        << "drawn, band " << band << " at " << freqs[k] << " Hz, " << fs << " Hz";
                }
                EXPECT_NEAR (toDb (std::abs (measured[0])), geff, 0.01) << "plateau, band " << band;

                engine.setBandGain (band, 0.0f);
                engine.setBandFilterType (band, BandLimits::Bell);
            }
        }
}

TEST (ShelfResponse, ModernDipIsABellAgainstTheShelfAnOctaveBeyondItsCorner)
{
    // The shelf, times a cookbook bell of -0.3 x DIP x G_eff at Q 1.8 an octave above a low
    // shelf's corner (below a high shelf's); the plateau is the shelf's own.
    struct Case { int type; int band; float gain; float dip; };
    const Case cases[] = { { BandLimits::LowShelf, 40, 9.0f, 1.0f }, { BandLimits::LowShelf, 40, -6.0f, 0.5f },
                           { BandLimits::HighShelf, 90, 6.0f, 1.0f } };
    for (const auto& c : cases)
    {
        const bool low = c.type == BandLimits::LowShelf;
        auto modern = makeEngine (48000.0);
        modern->setEqMode (BandLimits::Modern);
        modern->setShelfDip (c.dip);
        modern->setBandFilterType (c.band, c.type);
        modern->setBandQ (c.band, 0.7071);
        modern->setBandGain (c.band, c.gain);
        const double geff = weighted (c.gain, c.band);
        const double f0 = bandFrequency (c.band);
        const double dipAt = low ? 2.0 * f0 : 0.5 * f0;
        const auto ir = impulseResponse (*modern, 32768);

        for (double f = 20.0; f < 20000.0; f *= 1.31)
        {
            const double expected = toDb (std::abs (shelfResponse (low, f, 48000.0, f0, 0.7071, geff)))
                                    + toDb (std::abs (peakResponse (f, 48000.0, dipAt, 1.8, -0.3 * c.dip * geff)));
            EXPECT_NEAR (responseDb (ir, f, 48000.0), expected, 0.02) << "band " << c.band << " at " << f;
        }
        EXPECT_NEAR (responseDb (ir, low ? 0.0 : 24000.0, 48000.0), geff, 0.02) << "plateau, band " << c.band;
    }
}

TEST (AllPassResponse, UnityMagnitudeButNotAnIdentity)
{
    auto engine = makeEngine (48000.0);
    engine->setBandFilterType (60, BandLimits::AllPass);
    engine->setBandQ (60, 2.0);
    const auto ir = impulseResponse (*engine, 16384);
    for (double f = 30.0; f < 20000.0; f *= 1.5)
        EXPECT_NEAR (responseDb (ir, f, 48000.0), 0.0, 0.01) << f;
    EXPECT_LT (ir[0], 0.99f); // the impulse is spread in time
}
