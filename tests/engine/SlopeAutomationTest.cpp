// Slope automation: the processor moves a band's slope once per sub-block, often by far less than
// the redesign threshold. However slowly it moves, and however short the blocks, the band must
// end on the design of the slope it arrived at, as a fresh engine given that slope directly plays
// it.

#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST (SlopeAutomation, SlowAndSmallMovesReachTheDesign)
{
    struct Case
    {
        const char* label;
        int type, band;
        float gain;
        double q;
        float from, to;
        int steps;
        double fs;
        int block;
    };
    const Case cases[] = {
        { "bell, slow ramp", BandLimits::Bell, 60, 9.0f, 2.0, 0.0f, 0.7f, 1750, 96000.0, 128 },
        { "bell cut, slow ramp down", BandLimits::Bell, 70, -9.0f, 1.0, 0.9f, 0.3f, 1500, 44100.0, 32 },
        { "bell, one small move into the next order", BandLimits::Bell, 60, 9.0f, 2.0, 0.0552f, 0.0558f, 1, 48000.0, 64 },
        { "low shelf, slow ramp", BandLimits::LowShelf, 40, 9.0f, 0.7, 0.1f, 0.9f, 2000, 192000.0, 512 },
        { "high cut, slow ramp", BandLimits::HighCut, 80, 0.0f, 0.7071, 0.0f, 0.5f, 1250, 48000.0, 1 },
        { "band pass, slow ramp", BandLimits::BandPass, 53, 0.0f, 1.0, 0.2f, 0.8f, 1500, 88200.0, 4096 },
    };

    for (const auto& c : cases)
    {
        auto configure = [&c] (WeaverEngine& e, float slope)
        {
            e.setBandFilterType (c.band, c.type);
            e.setBandQ (c.band, c.q);
            e.setBandGain (c.band, c.gain);
            e.setBandSlope (c.band, slope);
        };

        auto engine = makeEngine (c.fs, 2, std::max (c.block, 512));
        configure (*engine, c.from);
        std::vector<std::vector<float>> silence (2, std::vector<float> ((size_t) c.block, 0.0f));
        for (int i = 1; i <= c.steps; ++i)
        {
            engine->setBandSlope (c.band, c.from + (c.to - c.from) * (float) i / (float) c.steps);
            run (*engine, silence, c.block);
        }
        ASSERT_EQ (engine->getBandSlope (c.band), c.to);

        auto fresh = makeEngine (c.fs, 2, std::max (c.block, 512));
        configure (*fresh, c.to);

        const auto ramped = impulseResponse (*engine, 65536);
        const auto direct = impulseResponse (*fresh, 65536);
        const double f0 = bandFrequency (c.band);
        for (double ratio : { 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0 })
        {
            const double f = f0 * ratio;
            // Deep in a cut's stop band too: a last move of 0.001 or less, too small to redesign
            // at once, is designed once the slope has stopped moving.
            const double expected = responseDb (direct, f, c.fs);
            EXPECT_NEAR (responseDb (ramped, f, c.fs), expected, 0.01) << c.label << " at " << f << " Hz";
        }
    }
}
