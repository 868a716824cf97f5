// Matched bells in the running engine: an answer from the design thread may only replace a band's
// bell while it still answers what the band plays now. Every case is checked against a fresh
// engine that was given the final settings directly.

#include "engine/MatchedBellDesigner.h"
#include "engine/BandDesignRules.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
std::unique_ptr<WeaverEngine> makeMatchedEngine (double fs, int blockSize)
{
    auto engine = std::make_unique<WeaverEngine> (true, false);
    engine->prepare ({ fs, (juce::uint32) std::max (blockSize, 512), 2 });
    return engine;
}

void expectSameResponse (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size());
    double worst = 0.0;
    for (size_t n = 0; n < actual.size(); ++n)
        worst = std::max (worst, (double) std::abs (actual[n] - expected[n]));
    EXPECT_LT (worst, 1e-7) << what;
}

double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0.0;
    for (size_t n = 0; n < a.size(); ++n)
        worst = std::max (worst, (double) std::abs (a[n] - b[n]));
    return worst;
}

constexpr float kGain = 9.0f;
constexpr double kQ = 2.0;
} // namespace

// A high Bell that runs a matched design and is switched to Notch sounds the Notch within the
// crossfade, and gets its own matched design back when it returns to Bell.
TEST (MatchedHandOver, NotchMadeFromAMatchedBellSoundsTheNotch)
{
    struct Case { double fs; int band; int block; };
    const Case cases[] = { { 44100.0, 98, 1 }, { 48000.0, 105, 32 }, { 96000.0, 112, 127 }, { 192000.0, 117, 4096 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fs " << c.fs << " band " << c.band << " block " << c.block);
        auto engine = makeMatchedEngine (c.fs, c.block);
        engine->setBandQ (c.band, kQ);
        engine->setBandGain (c.band, kGain);
        settleMatchedDesigns (*engine, c.block);

        auto plainBell = makeEngine (c.fs, 2, std::max (c.block, 512));
        plainBell->setBandQ (c.band, kQ);
        plainBell->setBandGain (c.band, kGain);
        const auto matchedBell = impulseResponse (*engine, 8192);
        ASSERT_GT (largestDifference (matchedBell, impulseResponse (*plainBell, 8192)), 1e-4)
            << "the matched design never arrived";

        auto plainNotch = makeEngine (c.fs, 2, std::max (c.block, 512));
        plainNotch->setBandQ (c.band, kQ);
        plainNotch->setBandGain (c.band, kGain);
        plainNotch->setBandFilterType (c.band, BandLimits::Notch);
        const auto notch = impulseResponse (*plainNotch, 8192);

        // From the switch on: the matched Bell fades out over 128 samples, the Notch in.
        engine->setBandFilterType (c.band, BandLimits::Notch);
        std::vector<std::vector<float>> audio (2, std::vector<float> (8192, 0.0f));
        audio[0][0] = audio[1][0] = 1.0f;
        run (*engine, audio, c.block);
        double worst = 0.0;
        for (size_t n = 0; n < audio[0].size(); ++n)
        {
            const double w = n < 128 ? (128.0 - (double) n) / 128.0 : 0.0;
            worst = std::max (worst, std::abs (audio[0][n] - ((1.0 - w) * notch[n] + w * matchedBell[n])));
        }
        EXPECT_LT (worst, 1e-6) << "the switch to Notch";

        settleMatchedDesigns (*engine, c.block);
        expectSameResponse (impulseResponse (*engine, 8192), notch, "notch once the designer is idle");

        const double f0 = bandFrequency (c.band);
        EXPECT_NEAR (responseDb (notch, f0, c.fs), -30.0 * loudnessWeight (f0), 0.05);

        // Back to Bell: the matched design is requested and applied again.
        engine->setBandFilterType (c.band, BandLimits::Bell);
        settleMatchedDesigns (*engine, c.block);
        const auto matched = impulseResponse (*engine, 8192);
        const double geff = kGain * loudnessWeight (f0);
        for (double f : { 0.5 * f0, 0.9 * f0, f0, 1.1 * f0 })
            EXPECT_NEAR (responseDb (matched, f, c.fs),
                         toDb (MatchedBellDesigner::analogMagnitude (f, c.fs, f0, kQ, (float) geff, 1)), 0.25) << f;
    }
}

// Preparing for another rate while answers are on their way (posted, not yet taken over) drops
// them: the band plays what a fresh engine at the new rate plays, with or without a new matched
// design of its own.
TEST (MatchedHandOver, AnswersForAnEarlierRateAreDropped)
{
    struct Case { double from, to; int band; int block; };
    const Case cases[] = {
        { 48000.0, 96000.0, 95, 32 },      // eligible before, below 7 % of the new rate
        { 44100.0, 192000.0, 100, 4096 },
        { 96000.0, 192000.0, 104, 64 },
        { 192000.0, 48000.0, 113, 1 },     // eligible at both rates: the new rate's design wins
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << " Hz, band " << c.band << " block " << c.block);
        auto engine = makeMatchedEngine (c.from, c.block);
        engine->setBandQ (c.band, kQ);
        engine->setBandGain (c.band, kGain);
        engine->prepare ({ c.to, (juce::uint32) std::max (c.block, 512), 2 });
        settleMatchedDesigns (*engine, c.block);

        auto fresh = makeMatchedEngine (c.to, c.block);
        fresh->setBandQ (c.band, kQ);
        fresh->setBandGain (c.band, kGain);
        settleMatchedDesigns (*fresh, c.block);
        const auto freshResponse = impulseResponse (*fresh, 8192);
        expectSameResponse (impulseResponse (*engine, 8192), freshResponse, "after the new prepare");

        // Where the new rate matches the band, a design really arrived (else both would be plain).
        if (bandFrequency (c.band) >= BandDesignRules::kMatchedBellMinFraction * c.to)
        {
            auto plain = makeEngine (c.to, 2, std::max (c.block, 512));
            plain->setBandQ (c.band, kQ);
            plain->setBandGain (c.band, kGain);
            EXPECT_GT (largestDifference (freshResponse, impulseResponse (*plain, 8192)), 1e-4) << "no matched design arrived";
        }
    }
}

// Modern mode never uses matched designs: neither one already playing nor one still queued.
TEST (MatchedHandOver, SwitchToModernDropsQueuedAndPlayingDesigns)
{
    struct Case { double fs; int band; int block; bool appliedFirst; };
    const Case cases[] = {
        { 48000.0, 111, 64, false },
        { 48000.0, 111, 64, true },
        { 96000.0, 116, 512, false },
        { 176400.0, 118, 127, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fs " << c.fs << " band " << c.band << " applied first " << c.appliedFirst);
        auto engine = makeMatchedEngine (c.fs, c.block);
        engine->setBandQ (c.band, kQ);
        engine->setBandGain (c.band, kGain);
        if (c.appliedFirst)
        {
            settleMatchedDesigns (*engine, c.block);

            // The same setting on a twin engine: its matched design really arrives and differs
            // from the plain bell, so the case does start from a playing matched design.
            auto twin = makeMatchedEngine (c.fs, c.block), plain = makeEngine (c.fs, 2, std::max (c.block, 512));
            for (auto* e : { twin.get(), plain.get() })
            {
                e->setBandQ (c.band, kQ);
                e->setBandGain (c.band, kGain);
            }
            settleMatchedDesigns (*twin, c.block);
            ASSERT_GT (largestDifference (impulseResponse (*twin, 8192), impulseResponse (*plain, 8192)), 1e-4)
                << "the matched design never arrived";
        }

        // As the processor switches modes: store the mode, then redesign every band.
        engine->setEqMode (BandLimits::Modern);
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            engine->updateFilterCoefficients (b, false);
        settleMatchedDesigns (*engine, c.block);

        auto modern = makeEngine (c.fs, 2, std::max (c.block, 512));
        modern->setEqMode (BandLimits::Modern);
        modern->setBandQ (c.band, kQ);
        modern->setBandGain (c.band, kGain);
        expectSameResponse (impulseResponse (*engine, 8192), impulseResponse (*modern, 8192), "in Modern");
    }
}

// A band that plays a matched design and moves to a setting that cannot be matched returns to
// its ordinary bell of the new setting, rather than keeping the old setting's biquads.
TEST (MatchedHandOver, FailedAnswerReturnsAMatchedBellToTheOrdinaryDesign)
{
    const double fs = 48000.0;
    MatchedBellDesigner designer;
    int band = -1;
    double q = 0.0;
    float matchedGain = 0.0f, failingGain = 0.0f;
    for (int b = 100; b <= 118 && band < 0; ++b)
        for (double candidate : { 30.0, 20.0, 12.0, 8.0 })
        {
            if (band >= 0)
                break;
            const double f0 = bandFrequency (b), w = loudnessWeight (f0);
            auto ok = [&] (float gain) { return designer.design (fs, f0, candidate, (float) (gain * w), 10).ok; };
            float failing = 0.0f, matching = 0.0f;
            for (float gain : { 12.0f, -12.0f, 9.0f })
                if (failing == 0.0f && ! ok (gain))
                    failing = gain;
            for (float gain : { -3.0f, 3.0f, 6.0f })
                if (failing != 0.0f && matching == 0.0f && ok (gain))
                    matching = gain;
            if (band < 0 && matching != 0.0f)
            {
                band = b;
                q = candidate;
                matchedGain = matching;
                failingGain = failing;
            }
        }
    ASSERT_GE (band, 0) << "no setting found whose design fails next to one that succeeds";
    SCOPED_TRACE (testing::Message() << "band " << band << " q " << q << " gain " << matchedGain << " -> " << failingGain);

    auto engine = makeMatchedEngine (fs, 64);
    engine->setBandSlope (band, 1.0f);
    engine->setBandQ (band, q);
    engine->setBandGain (band, matchedGain);
    settleMatchedDesigns (*engine, 64);

    auto plain = makeEngine (fs);
    plain->setBandSlope (band, 1.0f);
    plain->setBandQ (band, q);
    plain->setBandGain (band, matchedGain);
    ASSERT_GT (largestDifference (impulseResponse (*engine, 8192), impulseResponse (*plain, 8192)), 1e-4)
        << "the matched design never arrived";

    engine->setBandGain (band, failingGain);
    settleMatchedDesigns (*engine, 64);
    plain->setBandGain (band, failingGain);
    expectSameResponse (impulseResponse (*engine, 8192), impulseResponse (*plain, 8192), "after the failed design");
}
