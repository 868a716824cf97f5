// The processing chain: lifecycle, flat identity, crossfades, bypass, isolation, mid/side routing,
// channel handling, Punchy dynamics, drive sum and the output guards.

#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace enginetest;

namespace
{
std::vector<std::vector<float>> noise (int channels, int length, unsigned seed = 3)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) length));
    for (auto& c : out)
        for (auto& s : c)
            s = dist (rng);
    return out;
}

void processZeros (WeaverEngine& engine, int length)
{
    std::vector<std::vector<float>> silence (2, std::vector<float> ((size_t) length, 0.0f));
    run (engine, silence);
}
} // namespace

TEST (EngineLifecycle, UnpreparedEngineLeavesAudioUntouched)
{
    WeaverEngine engine (false, false);
    engine.setBandGain (53, 12.0f);
    EXPECT_FALSE (engine.isPrepared());
    auto audio = noise (2, 512);
    const auto input = audio;
    run (engine, audio);
    EXPECT_EQ (audio, input);
}

TEST (EngineLifecycle, PrepareBuildsTheOversamplerAndCounts)
{
    WeaverEngine engine (false, false);
    EXPECT_FALSE (engine.hasOversampler());
    EXPECT_EQ (engine.getPrepareCounter(), 0);
    engine.prepare ({ 48000.0, 256, 2 });
    engine.prepare ({ 96000.0, 64, 2 });
    EXPECT_TRUE (engine.isPrepared());
    EXPECT_EQ (engine.getPrepareCounter(), 2);
    EXPECT_DOUBLE_EQ (engine.getSampleRate(), 96000.0);
    EXPECT_TRUE (engine.hasOversampler());
    EXPECT_GT (engine.getOversamplerLatency(), 0.0f);
    EXPECT_EQ (engine.getOversamplerLatency(), std::round (engine.getOversamplerLatency()));
}

TEST (EngineLifecycle, SettersClampAndIgnoreBadBands)
{
    WeaverEngine engine (false, false);
    engine.setBandGain (3, 40.0f);
    engine.setBandQ (3, 0.0);
    engine.setBandSlope (3, -1.0f);
    engine.setBandGain (121, 5.0f);
    engine.setBandGain (-1, 5.0f);
    EXPECT_FLOAT_EQ (engine.getBandGain (3), 12.0f);
    EXPECT_DOUBLE_EQ (engine.getBandQ (3), 0.1);
    EXPECT_FLOAT_EQ (engine.getBandSlope (3), 0.0f);
    EXPECT_FLOAT_EQ (engine.getBandGain (120), 0.0f);
    EXPECT_DOUBLE_EQ (engine.getBandQ (120), BandLimits::kDefaultQ);
    EXPECT_EQ (engine.getBandFilterType (120), BandLimits::Bell);
}

TEST (EngineProcess, FlatBandsAreBitExactInModesWithoutAGlobalStage)
{
    for (int mode : { BandLimits::Normal, BandLimits::Punchy, BandLimits::Modern, BandLimits::MasterClean })
    {
        auto engine = makeEngine (48000.0);
        engine->setEqMode (mode);
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            engine->updateFilterCoefficients (b, false);
        auto audio = noise (2, 2048);
        const auto input = audio;
        run (*engine, audio);
        EXPECT_EQ (audio, input) << "mode " << mode;
    }
}

TEST (EngineProcess, DesignKeyChangeCrossfadesOver128SamplesAndOtherChangesDoNot)
{
    // From silence, the output after a change is (1 - w) h_new + w h_old with w = (128 - n) / 128,
    // or exactly h_new when the running instance is redesigned in place.
    const int band = 67;
    struct Case { double q0; float g0; double q1; float g1; bool fades; };
    const Case cases[] = {
        { 1.0, 6.0f, 1.2, 6.0f, true },   // key 10010 -> 10012
        { 1.0, 6.0f, 1.05, 6.0f, false }, // same tenth
        { 1.0, 6.0f, 1.0, 3.0f, false },  // gain only
    };

    auto responseOf = [&] (double q, float g)
    {
        auto e = makeEngine (48000.0);
        e->setBandQ (band, q);
        e->setBandGain (band, g);
        return impulseResponse (*e, 1024);
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (48000.0);
        engine->setBandQ (band, c.q0);
        engine->setBandGain (band, c.g0);
        processZeros (*engine, 256);
        engine->setBandQ (band, c.q1);
        engine->setBandGain (band, c.g1);

        std::vector<std::vector<float>> audio (2, std::vector<float> (1024, 0.0f));
        audio[0][0] = audio[1][0] = 1.0f;
        run (*engine, audio, 48); // crossfade spans several blocks

        const auto hOld = responseOf (c.q0, c.g0);
        const auto hNew = responseOf (c.q1, c.g1);
        double maxError = 0.0, maxFadeEffect = 0.0;
        for (int n = 0; n < 1024; ++n)
        {
            const double w = c.fades && n < 128 ? (128 - n) / 128.0 : 0.0;
            const double expected = (1.0 - w) * hNew[(size_t) n] + w * hOld[(size_t) n];
            maxError = std::max ({ maxError, std::abs (audio[0][(size_t) n] - expected), std::abs (audio[1][(size_t) n] - expected) });
            maxFadeEffect = std::max (maxFadeEffect, std::abs (expected - hNew[(size_t) n]));
        }
        EXPECT_LT (maxError, 1e-6) << "Q " << c.q1 << " gain " << c.g1;
        if (c.fades)
        {
            EXPECT_GT (maxFadeEffect, 1e-3);
        }
    }
}

TEST (EngineProcess, BypassedBandIsSilentUntilUnbypassed)
{
    auto engine = makeEngine (48000.0);
    engine->setBandGain (53, 12.0f);
    engine->setBandBypass (53, true);
    EXPECT_TRUE (engine->isBandBypassed (53));
    auto audio = noise (2, 1024);
    const auto input = audio;
    run (*engine, audio);
    EXPECT_EQ (audio, input);

    engine->setBandBypass (53, false);
    std::vector<std::vector<float>> block (2, std::vector<float> (128, 0.0f));
    block[0][0] = block[1][0] = 1.0f;
    run (*engine, block);
    EXPECT_GT (std::abs (block[0][1]), 1e-4f); // audible in the very next block
}

TEST (EngineProcess, IsolationIsTwoBandPassesAtTheBandAndNothingElse)
{
    auto engine = makeEngine (48000.0);
    engine->setBandGain (20, 12.0f);
    engine->setBandFilterType (100, BandLimits::HighCut);
    engine->setIsolate (true, 53);
    EXPECT_TRUE (engine->isIsolating());
    EXPECT_EQ (engine->getIsolatedBand(), 53);

    const auto ir = impulseResponse (*engine, 32768);
    const double f0 = bandFrequency (53);
    for (double f = 40.0; f < 20000.0; f *= 1.3)
    {
        const auto h = bandPassResponse (f, 48000.0, f0, BandLimits::kDefaultQ);
        EXPECT_NEAR (responseDb (ir, f, 48000.0), 2.0 * toDb (std::abs (h)), 0.02) << f;
    }

    // Preparing again keeps listening to the isolated band.
    engine->prepare ({ 48000.0, 512, 2 });
    const auto again = impulseResponse (*engine, 32768);
    EXPECT_NEAR (responseDb (again, f0 * 1.1, 48000.0), 2.0 * toDb (std::abs (bandPassResponse (f0 * 1.1, 48000.0, f0, BandLimits::kDefaultQ))), 0.02);

    engine->setIsolate (false, -1);
    EXPECT_FALSE (engine->isIsolating());
    EXPECT_EQ (engine->getIsolatedBand(), -1);
    const auto after = impulseResponse (*engine, 32768);
    EXPECT_NEAR (responseDb (after, bandFrequency (20), 48000.0), 12.0 * loudnessWeight (bandFrequency (20)), 0.05);
}

TEST (EngineProcess, IsolationKeepsItsBandPassOnLowBandsAtHighRates)
{
    // The isolate band-pass on the lowest bands at 192 kHz has its poles next to z = 1.
    for (double fs : { 44100.0, 96000.0, 192000.0 })
        for (int band : { 0, 20, 53, 110 })
        {
            auto engine = makeEngine (fs);
            engine->setBandQ (band, 2.0);
            engine->setIsolate (true, band);
            const double f0 = bandFrequency (band);
            const std::vector<double> freqs { f0, 0.8 * f0, 1.25 * f0 };
            const auto measured = measuredResponse (*engine, freqs, fs);
            for (size_t k = 0; k < freqs.size(); ++k)
                EXPECT_NEAR (toDb (std::abs (measured[k])), 2.0 * toDb (std::abs (bandPassResponse (freqs[k], fs, f0, 2.0))), 0.01)
                    << "band " << band << " at " << freqs[k] << " Hz, " << fs << " Hz";
        }
}

TEST (EngineProcess, RoutedBandsShapeOnlyTheirHalfOfMidSideAndMonoIgnoresRouting)
{
    const int band = 53;
    auto reference = makeEngine (48000.0);
    reference->setBandGain (band, 9.0f);
    const auto h = impulseResponse (*reference, 4096);

    // Routing 1 shapes the side (L - R) and leaves the mid alone; routing 2 the other way round.
    for (const int routing : { 1, 2 })
    {
        SCOPED_TRACE (routing == 1 ? "side" : "mid");
        auto engine = makeEngine (48000.0);
        engine->setBandGain (band, 9.0f);
        EXPECT_EQ (engine->exchangeBandChannel (band, routing), 0);
        EXPECT_EQ (engine->getRoutedBandCount(), 1);
        EXPECT_EQ (engine->getBandChannel (band), routing);

        // The half it leaves passes bit for bit.
        const auto x = noise (1, 4096)[0];
        std::vector<float> negated (x.size());
        std::transform (x.begin(), x.end(), negated.begin(), [] (float v) { return -v; });
        std::vector<std::vector<float>> untouched { x, routing == 1 ? x : negated };
        run (*engine, untouched);
        EXPECT_EQ (untouched[0], x);
        EXPECT_EQ (untouched[1], routing == 1 ? x : negated);

        // The half it shapes gets the band: an impulse in L + R (mid) or L - R (side).
        engine->clearState();
        std::vector<std::vector<float>> shaped (2, std::vector<float> (4096, 0.0f));
        shaped[0][0] = 1.0f;
        shaped[1][0] = routing == 1 ? -1.0f : 1.0f;
        run (*engine, shaped);
        for (size_t n = 0; n < 4096; ++n)
        {
            ASSERT_NEAR (shaped[0][n], h[n], 1e-6);
            ASSERT_NEAR (shaped[1][n], routing == 1 ? -h[n] : h[n], 1e-6);
        }

        EXPECT_EQ (engine->exchangeBandChannel (band, 0), routing);
        EXPECT_EQ (engine->getRoutedBandCount(), 0);
    }

    // A mono block has no side: the routed band processes the one channel as it is.
    auto mono = makeEngine (48000.0, 1);
    mono->setBandGain (band, 9.0f);
    mono->exchangeBandChannel (band, 2);
    const auto monoIr = impulseResponses (*mono, 4096, 1)[0];
    for (size_t n = 0; n < 4096; ++n)
        ASSERT_NEAR (monoIr[n], h[n], 1e-6);
}

TEST (EngineProcess, BellsAndCutsTouchOnlyTheFirstTwoChannels)
{
    auto engine = makeEngine (48000.0, 4);
    engine->setBandGain (53, 12.0f);
    engine->setBandFilterType (20, BandLimits::LowCut);
    engine->setBandFilterType (110, BandLimits::HighCut);
    const auto out = impulseResponses (*engine, 2048, 4);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NE (out[(size_t) ch][1], 0.0f);
    for (int ch = 2; ch < 4; ++ch)
    {
        EXPECT_EQ (out[(size_t) ch][0], 1.0f);
        for (size_t n = 1; n < 2048; ++n)
            ASSERT_EQ (out[(size_t) ch][n], 0.0f);
    }
}

TEST (EngineProcess, PunchyKeepsTheSustainFractionOfABoostOnQuietInput)
{
    // Sustain 0.4, +12 dB, near-silent input: the dynamic gain is 4.8 dB, so the boost part of the
    // bell is scaled by 10^((4.8 - 12) / 20); at the centre the bell is real: 1 + (G - 1) wet.
    const int band = 53;
    auto engine = makeEngine (48000.0);
    engine->setEqMode (BandLimits::Punchy);
    engine->setPunchySustain (0.4f);
    engine->setBandGain (band, 12.0f);
    engine->updateFilterCoefficients (band, false);
    const float amplitude = 1e-6f;
    const auto ir = impulseResponses (*engine, 65536, 2, amplitude)[0];

    const double G = std::pow (10.0, 12.0 * loudnessWeight (bandFrequency (band)) / 20.0);
    const double wet = std::pow (10.0, (4.8 - 12.0) / 20.0);
    EXPECT_NEAR (responseDb (ir, bandFrequency (band), 48000.0, amplitude), toDb (1.0 + (G - 1.0) * wet), 0.02);
}

// Punchy's envelope follows each block's peak with a one-pole of 0.1 ms attack and 75 ms release,
// stepped once per block by that block's length (so its times hold at any block size). Measured through the band's boost: a
// Punchy bell's output is x + (y - x) wet, y the bell at full gain (the same design in Normal mode
// with Punchy's Q rule, q (1 + 0.025 g), set by hand), so each block's wet is the ratio of the two
// boosts, and the model gives it from the block peaks alone.
TEST (EngineProcess, PunchyEnvelopeRisesAndFallsInItsTimesAtAnyBlockLength)
{
    constexpr double fs = 48000.0;
    constexpr int band = 53, block = 128;
    constexpr float gain = 12.0f, sustain = 0.4f;
    constexpr double q = 2.0;

    auto punchy = makeEngine (fs);
    punchy->setEqMode (BandLimits::Punchy);
    punchy->setPunchySustain (sustain);
    punchy->setBandQ (band, q);
    punchy->setBandGain (band, gain);
    punchy->updateFilterCoefficients (band, false);
    auto full = makeEngine (fs);
    full->setBandQ (band, q * (1.0 + 0.025 * gain));
    full->setBandGain (band, gain);

    // Loud for 12 blocks, then quiet for 40 (107 ms): the attack, then the release.
    std::vector<float> levels (12, 1.0f);
    levels.resize (52, 0.05f);
    const double attack = std::exp (-block / (0.0001 * fs)), release = std::exp (-block / (0.075 * fs));
    double env = 0.0;
    int measured = 0;

    for (size_t k = 0; k < levels.size(); ++k)
    {
        std::vector<std::vector<float>> x (2, std::vector<float> (block));
        for (int i = 0; i < block; ++i)
            x[0][(size_t) i] = x[1][(size_t) i] = levels[k] * (float) std::sin (2.0 * kPi * 440.0 * (double) (k * block + (size_t) i) / fs);
        auto outPunchy = x, outFull = x;
        run (*punchy, outPunchy, block);
        run (*full, outFull, block);

        float peak = 0.0f;
        for (const auto& ch : x)
            for (float v : ch)
                peak = std::max (peak, std::abs (v));
        const double a = peak > env ? attack : release;
        env = a * env + (1.0 - a) * peak;
        const double dynamic = gain * ((1.0 - sustain) * std::clamp (env, 0.0, 1.0) + sustain);
        const double wet = std::pow (10.0, (dynamic - gain) / 20.0);

        double cross = 0.0, power = 0.0;
        for (int i = 0; i < block; ++i)
        {
            const double boost = (double) outFull[0][(size_t) i] - x[0][(size_t) i];
            cross += ((double) outPunchy[0][(size_t) i] - x[0][(size_t) i]) * boost;
            power += boost * boost;
        }
        if (power < 1e-9)
            continue;
        EXPECT_NEAR (cross / power, wet, 2e-4) << "block " << k << " env " << env;
        ++measured;
    }
    EXPECT_EQ (measured, (int) levels.size());
}

TEST (EngineProcess, DriveSumCountsPositiveGainsOfProcessedBandsInDriveModes)
{
    struct Case { int mode; int boosted; bool bypassOne; float expected; };
    const Case cases[] = {
        { BandLimits::Console, 10, false, 10.0f },
        { BandLimits::MasterTube, 4, true, 3.0f },
        { BandLimits::MasterClean, 2, false, 2.0f },
        { BandLimits::Normal, 10, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto engine = makeEngine (48000.0);
        engine->setEqMode (c.mode);
        for (int i = 0; i < c.boosted; ++i)
            engine->setBandGain (10 + 10 * i, 12.0f);
        engine->setBandGain (5, -12.0f);
        if (c.bypassOne)
            engine->setBandBypass (10, true);
        auto audio = noise (2, 128);
        run (*engine, audio);
        EXPECT_FLOAT_EQ (engine->getLastDriveSum(), c.expected) << "mode " << c.mode;
    }
}

// A sample whose bell output lies beyond the float range is the input sample; every other sample
// is the filter's own output. The filter is linear and scaling by a power of two is exact, so the
// same input at 2^-100 of the level, scaled back up, gives each sample's unclipped value.
TEST (EngineProcess, OverflowingOutputFallsBackToTheInput)
{
    const int band = 53;
    const double fs = 48000.0, f0 = bandFrequency (band);
    const int length = 2048;

    std::vector<std::vector<float>> loud (2, std::vector<float> (length)), quiet = loud;
    for (int n = 0; n < length; ++n)
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto x = (float) (2.0e38 * std::sin (2.0 * kPi * f0 * n / fs + 0.7 * (double) ch));
            loud[ch][(size_t) n] = x;
            quiet[ch][(size_t) n] = std::ldexp (x, -100);
        }
    const auto input = loud;

    for (auto* audio : { &loud, &quiet })
    {
        auto engine = makeEngine (fs);
        engine->setBandGain (band, 12.0f);
        run (*engine, *audio, 128);
    }

    int fallbacks = 0, filtered = 0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t n = 0; n < (size_t) length; ++n)
        {
            const double unclipped = std::ldexp ((double) quiet[ch][n], 100);
            if (std::abs (unclipped) <= std::numeric_limits<float>::max())
            {
                ++filtered;
                ASSERT_EQ (loud[ch][n], (float) unclipped) << "channel " << ch << " sample " << n;
            }
            else
            {
                ++fallbacks;
                ASSERT_EQ (loud[ch][n], input[ch][n]) << "channel " << ch << " sample " << n;
            }
        }
    EXPECT_GT (fallbacks, length / 4);
    EXPECT_GT (filtered, length / 4);
}

TEST (EngineProcess, ClearStateSilencesEveryFilterHistory)
{
    auto engine = makeEngine (48000.0);
    engine->setBandGain (53, 12.0f);
    engine->setBandFilterType (30, BandLimits::LowCut);
    engine->setBandFilterType (90, BandLimits::LowShelf);
    engine->setBandGain (90, 6.0f);
    auto audio = noise (2, 1024);
    run (*engine, audio);
    engine->clearState();
    std::vector<std::vector<float>> silence (2, std::vector<float> (256, 0.0f));
    run (*engine, silence);
    for (const auto& ch : silence)
        for (float s : ch)
            ASSERT_EQ (s, 0.0f);
}
