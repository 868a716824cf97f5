// The real clock's timers share one JUCE timer: parts polling at one rate wake the message thread
// together, a timer stopped or destroyed by another's callback never fires, and none fires much
// before it is due.

#include "editor/EditorClock.h"
#include "tests/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct Recorder : EditorClock::Timer
{
    explicit Recorder (std::function<void (Recorder&)> onTick = {}) : EditorClock::Timer (EditorClock::real()), action (std::move (onTick)) {}

    void timerCallback() override
    {
        times.push_back (EditorClock::real().nowMs());
        if (action)
            action (*this);
    }

    std::vector<double> times;
    std::function<void (Recorder&)> action;
};

void runFor (double ms)
{
    const auto end = EditorClock::real().nowMs() + ms;
    EditorTestKit::pumpUntil ([&] { return EditorClock::real().nowMs() >= end; }, (int) ms + 1000);
}
} // namespace

TEST (EditorClockReal, TimersOfOnePeriodFallIntoStepAndShareTheirWakeUps)
{
    Recorder a, b, c;
    a.startTimer (30);
    runFor (8);
    b.startTimer (30);
    runFor (8);
    c.startTimer (30);
    runFor (400);
    a.stopTimer();
    b.stopTimer();
    c.stopTimer();

    // Past the first period, each of b's and c's calls comes in the same tick as one of a's.
    const auto withA = [&] (double t)
    {
        for (const auto ta : a.times)
            if (std::abs (ta - t) < 5.0)
                return true;
        return false;
    };
    ASSERT_GE (a.times.size(), 8u);
    for (const auto* r : { &b, &c })
        for (const auto t : r->times)
        {
            if (t > a.times.front() + 40.0)
            {
                EXPECT_TRUE (withA (t)) << "a call at " << t - a.times.front() << " ms on a wake-up of its own";
            }
        }
    // Aligning keeps the rate: about one call per period.
    EXPECT_NEAR ((double) b.times.size(), (double) a.times.size(), 2.0);
}

TEST (EditorClockReal, AStoppedOrDestroyedTimerNeverFiresAndNoneFiresEarly)
{
    const auto start = EditorClock::real().nowMs();
    auto victim = std::make_unique<Recorder>();
    Recorder stopped;
    Recorder killer ([&] (Recorder& self)
    {
        victim.reset();
        stopped.stopTimer();
        self.stopTimer();
    });

    // All due in the same tick; the killer is started first, so it comes first in the tick.
    killer.startTimer (50);
    victim->startTimer (50);
    stopped.startTimer (50);
    Recorder late;
    late.startTimer (200);
    runFor (320);
    late.stopTimer();

    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (killer.times.size(), 1u);
    EXPECT_TRUE (stopped.times.empty());
    ASSERT_FALSE (late.times.empty());
    EXPECT_GE (late.times.front() - start, 200.0 - 17.0);
}
