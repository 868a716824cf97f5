// Bell crossfades under automation: a Q ramp changes the design key every few host blocks, so
// new designs arrive while the previous crossfade is still running. The output must stay
// continuous whatever the host block size.

#include "engine/BandResponseSnapshot.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace enginetest;

namespace
{
struct RampResult
{
    double largestJump = 0.0;   // largest sample-to-sample step of (output - ideal)
    double idealStep = 0.0;     // largest sample-to-sample step of the ideal output itself
};

// A sine at the centre of a boosted bell while the band's Q ramps as the processor moves it (one
// redesign per host block). At the centre every bell of this gain has the same real gain G, so
// the ideal output is the input sine times G, whatever the Q: any step in the difference from it
// beyond the slow transients of the designs is a click.
RampResult rampQ (double fs, int blockSize, double q0, double q1, double rampSeconds)
{
    const int band = 53;
    const double f0 = bandFrequency (band);
    const float gainDb = 12.0f;
    const double G = std::pow (10.0, gainDb * loudnessWeight (f0) / 20.0);
    const double amplitude = 0.25;

    auto engine = makeEngine (fs, 2, std::max (blockSize, 128));
    engine->setBandGain (band, gainDb);
    engine->setBandQ (band, q0);

    const int settle = (int) (0.5 * fs);
    const int ramp = (int) (rampSeconds * fs);
    const int total = settle + ramp + (int) (0.05 * fs);

    RampResult result;
    double previousError = 0.0;
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* channels[] = { left.data(), right.data() };

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        if (start >= settle)
        {
            const double t = std::min (1.0, (double) (start - settle) / ramp);
            engine->setBandQ (band, q0 + (q1 - q0) * t);
        }

        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = (float) (amplitude * std::sin (2.0 * kPi * f0 * (start + i) / fs));
        juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
        engine->process (block);

        for (int i = 0; i < n; ++i)
        {
            const double ideal = G * amplitude * std::sin (2.0 * kPi * f0 * (start + i) / fs);
            const double error = left[(size_t) i] - ideal;
            if (start + i > settle)
                result.largestJump = std::max (result.largestJump, std::abs (error - previousError));
            previousError = error;
        }
    }

    result.idealStep = 2.0 * std::sin (kPi * f0 / fs) * G * amplitude;
    return result;
}
} // namespace

TEST (BellCrossfade, QRampStaysContinuousAtEveryHostBlockSize)
{
    // A fast Q move (the processor's 20 ms ramp over 1..6) changes the design key every few
    // samples. A click from a dropped half-faded instance is several times the ideal step.
    struct Case { double fs; int block; };
    const Case cases[] = { { 48000.0, 32 }, { 48000.0, 64 }, { 44100.0, 1 }, { 96000.0, 127 }, { 192000.0, 512 }, { 48000.0, 4096 } };

    for (const auto& c : cases)
    {
        const auto r = rampQ (c.fs, c.block, 1.0, 6.0, 0.02);
        std::printf ("[ fade     ] fs %.0f, block %d: largest jump against the ideal %.5f (ideal step %.5f)\n",
                     c.fs, c.block, r.largestJump, r.idealStep);
        EXPECT_LT (r.largestJump, r.idealStep) << "fs " << c.fs << " block " << c.block;
    }
}

// Designs that arrive while a fade runs wait for it; the newest of them is what the band ends
// on, exactly as if it had been set directly.
TEST (BellCrossfade, DesignsArrivingMidFadeEndOnTheNewest)
{
    const int band = 60;
    for (int block : { 1, 32, 64, 127 })
    {
        auto engine = makeEngine (48000.0);
        engine->setBandGain (band, 6.0f);
        engine->setBandQ (band, 1.0);
        std::vector<std::vector<float>> silence (2, std::vector<float> ((size_t) block, 0.0f));
        run (*engine, silence, block);

        for (double q : { 1.5, 2.5, 3.5, 4.5 })
        {
            engine->setBandQ (band, q);
            run (*engine, silence, block);
        }
        engine->setBandSlope (band, 0.5f);   // a new order as well

        auto fresh = makeEngine (48000.0);
        fresh->setBandGain (band, 6.0f);
        fresh->setBandQ (band, 4.5);
        fresh->setBandSlope (band, 0.5f);
        EXPECT_EQ (impulseResponse (*engine, 4096), impulseResponse (*fresh, 4096)) << "block " << block;
    }
}

// The display engine never processes audio, so its fades never run out and every further switch
// waits; its snapshots must still draw the newest design.
TEST (BellCrossfade, SnapshotDrawsTheNewestDesignWhileASwitchWaits)
{
    const int band = 60;
    const double fs = 48000.0, f0 = bandFrequency (band);
    WeaverEngine display (false, true);
    display.prepare ({ fs, 512, 2 });
    display.setBandGain (band, 6.0f);
    for (double q : { 1.0, 2.0, 3.0 })
        display.setBandQ (band, q);
    display.setBandSlope (band, 0.3f);

    const double geff = 6.0 * loudnessWeight (f0);
    for (double f : { 0.5 * f0, 0.9 * f0, f0, 1.2 * f0, 2.0 * f0 })
    {
        auto reader = display.readBandSnapshot (band);
        EXPECT_NEAR (toDb (reader->getMagnitudeAtFrequency (f)), bellDb (f, fs, f0, 3.0, geff, 4), 1e-6) << f;
    }
}

// A switch that waited for a fade, then was overtaken by a newer one right after that fade ended
// (before any audio started it), must never play: the band ends on the newest design, exactly as
// if it had been given the final settings directly. Q steps one 64-sample block apart hit this.
TEST (BellCrossfade, AWaitingSwitchOvertakenAfterTheFadeNeverPlays)
{
    for (const int mode : { (int) BandLimits::Normal, (int) BandLimits::Console })
        for (const int type : { (int) BandLimits::Bell, (int) BandLimits::Notch })
            for (const int steps : { 2, 3, 4, 15 })
            {
                SCOPED_TRACE ("mode " + std::to_string (mode) + ", type " + std::to_string (type) + ", "
                              + std::to_string (steps) + " steps");
                auto direct = makeEngine (48000.0, 2, 64);
                auto stepped = makeEngine (48000.0, 2, 64);
                for (auto* e : { direct.get(), stepped.get() })
                {
                    e->setEqMode (mode);
                    e->updateGlobalSaturation();
                    e->updateTransformerFilter();
                    e->setBandFilterType (60, type);
                    e->setBandGain (60, 6.0f);
                }
                direct->setBandQ (60, 3.0);
                for (int s = 1; s <= steps; ++s)
                {
                    stepped->setBandQ (60, 4.318 + (3.0 - 4.318) * s / steps);
                    std::vector<std::vector<float>> silence (2, std::vector<float> (64, 0.0f));
                    run (*stepped, silence, 64);
                }
                const auto expected = impulseResponses (*direct, 2048, 2, 1.0f, 64);
                const auto actual = impulseResponses (*stepped, 2048, 2, 1.0f, 64);
                for (int i = 0; i < 2048; ++i)
                    ASSERT_EQ (actual[0][(size_t) i], expected[0][(size_t) i]) << "sample " << i;
            }
}
