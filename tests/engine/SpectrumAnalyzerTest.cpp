#include "engine/SpectrumAnalyzer.h"
#include "tests/common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kHop = SpectrumAnalyzer::kHop;

// Feeds a sine in hop-sized blocks, updating after each, so every block is analysed once.
struct SineFeeder
{
    double frequency, amplitude;
    long long n = 0;

    std::vector<float> next (int count)
    {
        std::vector<float> out ((size_t) count);
        for (auto& s : out)
            s = (float) (amplitude * std::sin (2.0 * M_PI * frequency * (double) n++ / kRate));
        return out;
    }
};

double binCentre (int k) { return k * kRate / SpectrumAnalyzer::kFftSize; }

std::vector<float> copySpectrum (const SpectrumAnalyzer& a)
{
    return { a.getSpectrumDb(), a.getSpectrumDb() + SpectrumAnalyzer::kNumBins };
}

void runSine (SpectrumAnalyzer& a, SineFeeder& sine, int hops)
{
    for (int i = 0; i < hops; ++i)
    {
        const auto block = sine.next (kHop);
        a.pushSamples (block.data(), kHop);
        a.update();
    }
}
} // namespace

TEST (SpectrumAnalyzer, StartsAtFloorWithDefaultRate)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    EXPECT_EQ (a->getSampleRate(), 44100.0);
    for (auto d : copySpectrum (*a))
        ASSERT_EQ (d, -100.0f);
    EXPECT_FALSE (a->update());

    a->reset (96000.0);
    EXPECT_EQ (a->getSampleRate(), 96000.0);
    a->reset();
    EXPECT_EQ (a->getSampleRate(), 96000.0);
}

// A full-scale sine on a bin centre: window sum 4096, |X| = 4096 / 2, so 20 log10(0.5) dB.
// Amplitudes above 2 exceed +6 dB and must be held at the ceiling.
TEST (SpectrumAnalyzer, SteadySineSettlesAtItsLevelAndClampsAtCeiling)
{
    struct Case { int bin; double amplitude; double expectedDb; double tolerance; };
    const Case cases[] = {
        { 100, 1.0, 20.0 * std::log10 (0.5), 0.05 },
        { 700, 0.1, 20.0 * std::log10 (0.05), 0.05 },
        { 300, 8.0, 6.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bin);
        auto a = std::make_unique<SpectrumAnalyzer>();
        SineFeeder sine { binCentre (c.bin), c.amplitude };
        runSine (*a, sine, 800);

        const auto db = copySpectrum (*a);
        EXPECT_NEAR (db[(size_t) c.bin], c.expectedDb, c.tolerance);
        EXPECT_LE (*std::max_element (db.begin(), db.end()), 6.0f);
        EXPECT_GE (*std::min_element (db.begin(), db.end()), -100.0f);
        // Blackman-Harris leakage is far down a few hundred bins away.
        EXPECT_LT (db[(size_t) c.bin + 200], c.expectedDb - 60.0);
    }
}

TEST (SpectrumAnalyzer, SilenceFallsToFloorAndStopsChanging)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine { binCentre (200), 1.0 };
    runSine (*a, sine, 300);
    ASSERT_GT (a->getSpectrumDb()[200], -10.0f);

    // Silence pushed by a running host: every bin reaches the floor (within float resolution of
    // the release rule's asymptote) and then stays put.
    const std::vector<float> zeros (kHop, 0.0f);
    for (int i = 0; i < 3000; ++i)
    {
        a->pushSamples (zeros.data(), kHop);
        a->update();
    }
    auto settled = copySpectrum (*a);
    for (auto d : settled)
        ASSERT_NEAR (d, -100.0f, 1.0e-3f);
    // ...and an editor asking for news hears of none, so it draws nothing.
    a->pushSamples (zeros.data(), kHop);
    EXPECT_FALSE (a->update());
    EXPECT_EQ (copySpectrum (*a), settled);

    // No audio at all (transport stopped): the display falls on its own, then reports no change.
    auto b = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine2 { binCentre (200), 1.0 };
    runSine (*b, sine2, 300);
    int updatesUntilStill = 0;
    while (b->update() && updatesUntilStill < 100000)
        ++updatesUntilStill;
    EXPECT_LT (updatesUntilStill, 100000);
    for (auto d : copySpectrum (*b))
        ASSERT_EQ (d, -100.0f);
    EXPECT_FALSE (b->update());
}

TEST (SpectrumAnalyzer, FewerThanOneHopAnalysesNothing)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine { binCentre (64), 1.0 };

    auto block = sine.next (kHop - 1);
    a->pushSamples (block.data(), kHop - 1);
    EXPECT_FALSE (a->update());
    EXPECT_EQ (a->getSpectrumDb()[64], -100.0f);

    block = sine.next (1);
    a->pushSamples (block.data(), 1);
    EXPECT_TRUE (a->update());
    const float afterOneFrame = a->getSpectrumDb()[64];
    EXPECT_GT (afterOneFrame, -100.0f);

    // A loud frame followed by a partial hop: the level falls by the decay rule, it is not re-analysed.
    runSine (*a, sine, 400);
    const float settled = a->getSpectrumDb()[64];
    block = sine.next (kHop / 2);
    a->pushSamples (block.data(), kHop / 2);
    EXPECT_TRUE (a->update());
    EXPECT_LT (a->getSpectrumDb()[64], settled);
}

TEST (SpectrumAnalyzer, ResetClearsRingAndLevels)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine { binCentre (50), 1.0 };
    runSine (*a, sine, 100);
    const auto partial = sine.next (100);
    a->pushSamples (partial.data(), 100);

    a->reset (48000.0);
    for (auto d : copySpectrum (*a))
        ASSERT_EQ (d, -100.0f);
    EXPECT_FALSE (a->update());

    // The old sine is gone from the ring: one hop of silence analyses to the floor, which is
    // where the levels already were.
    const std::vector<float> zeros (kHop, 0.0f);
    a->pushSamples (zeros.data(), kHop);
    EXPECT_FALSE (a->update());
    for (auto d : copySpectrum (*a))
        ASSERT_EQ (d, -100.0f);
}

// The display side may fall more than a ring behind; it then analyses whatever the ring holds
// without reading past the write position.
TEST (SpectrumAnalyzer, LargeBacklogWrapsCleanly)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine { binCentre (400), 1.0 };
    const auto block = sine.next (SpectrumAnalyzer::kRingSize + 1000);
    a->pushSamples (block.data(), (int) block.size());
    EXPECT_TRUE (a->update());
    EXPECT_GT (a->getSpectrumDb()[400], -40.0f);
}

// A display that falls behind the audio thread (a stalled or closed window) must never read a
// frame while the writer replaces it: it skips to the newest whole frames. The writer here runs
// far faster than real time, as in an offline render with the window open: each update must
// still return. Run under ThreadSanitizer in the sanitizer build, where a frame read during its
// overwrite is a report.
TEST (SpectrumAnalyzer, ReaderFallingBehindAWriterOnAnotherThreadReadsOnlyWholeFrames)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        SineFeeder sine { binCentre (400), 1.0 };
        while (! stop.load())
        {
            const auto block = sine.next (512);
            a->pushSamples (block.data(), 512);
            std::this_thread::yield();
        }
    });

    // Updates with stalls long and short: some catch up hop by hop, some after the ring lapped them.
    for (int i = 0; i < 60; ++i)
    {
        a->update();
        std::this_thread::sleep_for (std::chrono::milliseconds ((i * 7) % 23));
    }
    stop.store (true);
    writer.join();
    a->update();

    for (auto d : copySpectrum (*a))
    {
        ASSERT_TRUE (std::isfinite (d));
        ASSERT_LE (d, SpectrumAnalyzer::kCeilingDb);
    }
    EXPECT_GT (a->getSpectrumDb()[400], -40.0f);
}

// The audio thread's side only copies samples; the display side's analysis allocates nothing either.
TEST (SpectrumAnalyzer, PushAndUpdateDoNotAllocate)
{
    auto a = std::make_unique<SpectrumAnalyzer>();
    SineFeeder sine { binCentre (10), 1.0 };
    const auto block = sine.next (4096);

    AllocationCounter::Scope scope;
    for (int i = 0; i < 8; ++i)
    {
        a->pushSamples (block.data(), (int) block.size());
        a->update();
    }
    a->update();
    EXPECT_EQ (scope.count(), 0u);
}
