#include "engine/MatchedDesignThread.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/MatchedBellTestMaths.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace MatchedBellTestMaths;
using Result = MatchedBellDesigner::Result;
using Request = MatchedDesignThread::Request;

namespace
{
struct Handed
{
    int band;
    Result result;
    Request answered;
};

// Collects the way the audio thread does, once per simulated block, until `done` says so or
// the deadline passes (a guard against hanging, not a speed requirement).
template <typename Done>
std::vector<Handed> collectUntil (MatchedDesignThread& thread, Done&& done,
                                  int deadlineMs = 20000)
{
    std::vector<Handed> handed;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

    while (! done (handed) && juce::Time::getMillisecondCounter() < end)
    {
        thread.collect ([&handed] (int band, const Result& r, const Request& a) { handed.push_back ({ band, r, a }); });
        juce::Thread::sleep (1);
    }

    return handed;
}

constexpr double kFs = 48000.0;
constexpr double kF0 = 12000.0;
constexpr double kQ = 2.0;
} // namespace

TEST (MatchedDesignThread, RunsAsNamedBackgroundThread)
{
    MatchedDesignThread thread;
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (thread.getThreadName(), juce::String ("WREN MatchedBell"));
}

// A fast-moving bell posts many requests before the designer catches up: only the answer to
// the newest one may reach the audio side, exactly once.
TEST (MatchedDesignThread, BurstHandsOverOnlyTheNewestAnswer)
{
    MatchedDesignThread thread;
    constexpr int band = 100;

    // The first request is a slow one that the thread is likely still designing when the rest
    // arrive, so a stale answer lands after the newest request was posted.
    thread.postRequest (band, kFs, kF0, kQ, 1.0f, 10);
    juce::Thread::sleep (8);
    for (int i = 2; i <= 8; ++i)
        thread.postRequest (band, kFs, kF0, kQ, (float) i, 4);

    auto handed = collectUntil (thread, [] (const auto& h) { return ! h.empty(); });
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (handed[0].band, band);
    ASSERT_TRUE (handed[0].result.ok) << handed[0].result.reason;
    EXPECT_NEAR (cascadeDb (handed[0].result, kF0, kFs), 8.0, 0.25);

    // Nothing else may follow without a new request, however long the audio side keeps asking.
    handed = collectUntil (thread, [] (const auto&) { return false; }, 200);
    EXPECT_TRUE (handed.empty());
}

TEST (MatchedDesignThread, ZeroSampleRateAnswersWithUnity)
{
    MatchedDesignThread thread;
    thread.postRequest (60, 0.0, kF0, kQ, 6.0f, 4);

    const auto handed = collectUntil (thread, [] (const auto& h) { return ! h.empty(); });
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (handed[0].band, 60);
    EXPECT_FALSE (handed[0].result.ok);
    EXPECT_EQ (handed[0].result.count, 0);
    for (const auto& b : handed[0].result.biquads)
        EXPECT_TRUE (b.b0 == 1.0 && b.b1 == 0.0 && b.b2 == 0.0 && b.a1 == 0.0 && b.a2 == 0.0);
}

TEST (MatchedDesignThread, HandsBandsOverInAscendingOrderAndIgnoresBadIndices)
{
    MatchedDesignThread thread;
    thread.postRequest (-1, kFs, kF0, kQ, 6.0f, 4);
    thread.postRequest (BandLimits::kNumBands, kFs, kF0, kQ, 6.0f, 4);

    // Posted high bands first; one hand-over that finds all three finished goes low to high.
    for (int band : { 120, 90, 3 })
        thread.postRequest (band, kFs, kF0, kQ, (float) band / 20.0f, 2);

    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (thread.hasPendingRequests() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (1);

    std::vector<Handed> handed;
    thread.collect ([&handed] (int band, const Result& r, const Request& a) { handed.push_back ({ band, r, a }); });

    ASSERT_EQ (handed.size(), 3u);
    const int expectedBands[] = { 3, 90, 120 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (handed[i].band, expectedBands[i]);
        EXPECT_NEAR (cascadeDb (handed[i].result, kF0, kFs), expectedBands[i] / 20.0, 0.25);
    }
}

// The audio side keeps posting and collecting while designs run: every hand-over must answer
// the request last posted for that band (a stale or torn result would show the wrong gain),
// and once posting stops every band's final request is answered and handed over.
TEST (MatchedDesignThread, ConcurrentPostsEachEndWithTheBandsFinalAnswer)
{
    MatchedDesignThread thread;
    constexpr int bands[] = { 10, 70, 119 };
    std::map<int, Request> lastPosted;
    std::map<int, int> lastHandedContext;
    int serial = 0;

    auto check = [&] (int band, const Result& r, const Request& answered)
    {
        const auto& posted = lastPosted.at (band);
        EXPECT_EQ (answered.context, posted.context) << "band " << band << ": a stale answer was handed over";
        EXPECT_EQ (answered.gainDb, posted.gainDb);
        EXPECT_EQ (answered.order, posted.order);
        EXPECT_EQ (answered.sampleRate, posted.sampleRate);
        ASSERT_TRUE (r.ok) << r.reason;
        EXPECT_NEAR (cascadeDb (r, kF0, kFs), posted.gainDb, 0.25) << "band " << band;
        lastHandedContext[band] = answered.context;
    };

    for (int block = 0; block < 60; ++block)
    {
        for (int band : bands)
            if ((block + band) % 3 == 0)
            {
                const Request request { kFs, kF0, kQ, 1.0f + (float) ((block * 7 + band) % 11), 3 + block % 2, ++serial };
                thread.postRequest (band, request.sampleRate, request.frequency, request.q, request.gainDb,
                                    request.order, request.context);
                lastPosted[band] = request;
            }

        thread.collect (check);
        juce::Thread::sleep (2);
    }

    auto allAnswered = [&]
    {
        for (int band : bands)
            if (lastHandedContext[band] != lastPosted.at (band).context)
                return false;
        return true;
    };
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (! allAnswered() && juce::Time::getMillisecondCounter() < end)
    {
        thread.collect (check);
        juce::Thread::sleep (1);
    }

    for (int band : bands)
        EXPECT_EQ (lastHandedContext[band], lastPosted.at (band).context) << "band " << band << " lost its final answer";
}

// A withdrawn request is never answered to the audio side, whether its design had started,
// finished or not begun; later requests for the band are answered as usual.
TEST (MatchedDesignThread, CancelledRequestsAreNeverHandedOver)
{
    MatchedDesignThread thread;
    auto waitIdle = [&thread]
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (thread.hasPendingRequests() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
    };
    auto collectAll = [&thread]
    {
        std::vector<int> bands;
        thread.collect ([&bands] (int band, const Result&, const Request&) { bands.push_back (band); });
        return bands;
    };

    thread.postRequest (20, kFs, kF0, kQ, 6.0f, 10);   // likely being designed when withdrawn
    thread.postRequest (30, kFs, kF0, kQ, 6.0f, 2);
    thread.postRequest (40, kFs, kF0, kQ, 6.0f, 2);
    juce::Thread::sleep (2);
    thread.cancelRequest (20);
    thread.cancelRequest (40);
    thread.cancelRequest (50);                          // nothing outstanding: no effect
    thread.cancelRequest (-1);
    waitIdle();
    EXPECT_EQ (collectAll(), std::vector<int> { 30 });

    // A finished but not yet collected answer is withdrawn too.
    thread.postRequest (20, kFs, kF0, kQ, 3.0f, 2);
    thread.postRequest (60, kFs, kF0, kQ, 3.0f, 2);
    waitIdle();
    thread.cancelAllRequests();
    waitIdle();
    EXPECT_TRUE (collectAll().empty());

    thread.postRequest (20, kFs, kF0, kQ, 4.0f, 2, 7);
    waitIdle();
    std::vector<Handed> handed;
    thread.collect ([&handed] (int band, const Result& r, const Request& a) { handed.push_back ({ band, r, a }); });
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (handed[0].band, 20);
    EXPECT_EQ (handed[0].answered.context, 7);
    EXPECT_NEAR (cascadeDb (handed[0].result, kF0, kFs), 4.0, 0.25);
}

TEST (MatchedDesignThread, StopsWithinTheTimeoutWhileBusy)
{
    auto thread = std::make_unique<MatchedDesignThread>();
    for (int band = 0; band < BandLimits::kNumBands; ++band)
        thread->postRequest (band, 96000.0, 30000.0, 1.0, 9.0f, 10);

    juce::Thread::sleep (20);   // let it get into a design
    EXPECT_TRUE (thread->stopThread (MatchedDesignThread::kStopTimeoutMs));
    EXPECT_FALSE (thread->isThreadRunning());
}

// Both calls run on the audio thread.
TEST (MatchedDesignThread, PostAndCollectAllocateNothing)
{
    MatchedDesignThread thread;
    int handed = 0;
    const auto end = juce::Time::getMillisecondCounter() + 20000;

    AllocationCounter::Scope allocations;
    thread.postRequest (40, kFs, kF0, kQ, 3.0f, 4);

    while (handed == 0 && juce::Time::getMillisecondCounter() < end)
    {
        thread.collect ([&handed] (int, const Result&, const Request&) { ++handed; });
        juce::Thread::sleep (1);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (handed, 1);
}

// With nothing to design the thread sleeps: no wake-ups at rest. A request always wakes it,
// whether it comes while the thread sleeps, while it is about to sleep or while it designs
// (the gaps between requests vary so that each case comes up); a lost wake-up hangs a round.
TEST (MatchedDesignThread, SleepsAtRestAndEveryRequestWakesIt)
{
    MatchedDesignThread thread;
    const auto settled = [&thread] (int ms) { collectUntil (thread, [] (const auto&) { return false; }, ms); };
    settled (30);
    const auto wakesAtRest = thread.getWakeCount();
    settled (150);
    EXPECT_EQ (thread.getWakeCount(), wakesAtRest);

    juce::Random random (7);
    for (int round = 0; round < 200; ++round)
    {
        const int band = round % BandLimits::kNumBands;
        thread.postRequest (band, kFs, kF0, kQ, 1.0f + (float) (round % 5), 1);
        const auto handed = collectUntil (thread, [band] (const auto& h)
                                          { return ! h.empty() && h.back().band == band; }, 5000);
        ASSERT_FALSE (handed.empty()) << "round " << round << ": the request was never picked up";
        for (int spin = random.nextInt (3000); spin > 0; --spin)
            juce::Thread::yield();
    }
}
