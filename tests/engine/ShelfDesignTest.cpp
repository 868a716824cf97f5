// Shelves (stage cascades, Modern dip and plateau) and the all-pass, measured through the engine.

#include "tests/engine/EngineTestSupport.h"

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
        { WeaverEngine::LowShelf, 40, 0.0f, 1, 9.0f },
        { WeaverEngine::LowShelf, 40, 0.5f, 4, 9.0f },
        { WeaverEngine::LowShelf, 40, 1.0f, 8, -9.0f },
        { WeaverEngine::HighShelf, 100, 0.3f, 2, 6.0f },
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
            const double one = toDb (std::abs (shelfResponse (c.type == WeaverEngine::LowShelf, f, 48000.0, f0, 0.7071,
                                                              geff / c.stages)));
            EXPECT_NEAR (responseDb (ir, f, 48000.0), c.stages * one, 0.02) << "band " << c.band << " at " << f;
        }

        // The plateau is the whole weighted gain.
        const double plateauAt = c.type == WeaverEngine::LowShelf ? 10.0 : 23000.0;
        EXPECT_NEAR (responseDb (ir, plateauAt, 48000.0), geff, 0.05);
    }
}

TEST (ShelfResponse, ModernDipAddsABellAndKeepsThePlateau)
{
    const int band = 40;
    const float gain = 9.0f;
    auto normal = makeEngine (48000.0);
    auto modern = makeEngine (48000.0);
    modern->setEqMode (WeaverEngine::Modern);
    modern->setShelfDip (1.0f);
    for (auto* e : { normal.get(), modern.get() })
    {
        e->setBandFilterType (band, WeaverEngine::LowShelf);
        e->setBandQ (band, 0.7071);
        e->setBandGain (band, gain);
    }
    const double geff = weighted (gain, band);
    const auto irNormal = impulseResponse (*normal, 32768);
    const auto irModern = impulseResponse (*modern, 32768);
    const double f0 = bandFrequency (band);

    // Plateau corrected back to G_eff at 20 Hz; the dip stage adds 0.3 x dip x G_eff at the band.
    EXPECT_NEAR (responseDb (irModern, 20.0, 48000.0), geff, 0.1);
    EXPECT_NEAR (responseDb (irModern, f0, 48000.0) - responseDb (irNormal, f0, 48000.0), 0.3 * geff, 0.2);
    // Far above the shelf both are flat.
    EXPECT_NEAR (responseDb (irModern, 8000.0, 48000.0), 0.0, 0.05);
}

TEST (AllPassResponse, UnityMagnitudeButNotAnIdentity)
{
    auto engine = makeEngine (48000.0);
    engine->setBandFilterType (60, WeaverEngine::AllPass);
    engine->setBandQ (60, 2.0);
    const auto ir = impulseResponse (*engine, 16384);
    for (double f = 30.0; f < 20000.0; f *= 1.5)
        EXPECT_NEAR (responseDb (ir, f, 48000.0), 0.0, 0.01) << f;
    EXPECT_LT (ir[0], 0.99f); // the impulse is spread in time
}
