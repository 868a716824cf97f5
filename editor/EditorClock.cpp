#include "editor/EditorClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every timer of the real clock rides on one JUCE timer, set for the earliest due time. A tick
// fires each timer that is due within half its interval (and at most kAlignMs early), once, and
// counts its next period from the tick: timers of one period started at different moments fall
// into step at their first tick and share every wake-up after it.
class RealClock final : public EditorClock, private juce::Timer
{
public:
    double nowMs() const override { return juce::Time::getMillisecondCounterHiRes(); }

private:
    static constexpr double kAlignMs = 17.0;

    void timerStarted (EditorClock::Timer& t) override
    {
        if (std::find (timers.begin(), timers.end(), &t) == timers.end())
            timers.push_back (&t);
        if (! ticking)
            schedule();
    }

    void timerStopped (EditorClock::Timer& t) override
    {
        timers.erase (std::remove (timers.begin(), timers.end(), &t), timers.end());
        if (! ticking)
            schedule();
    }

    void timerCallback() override
    {
        // A callback that ran a message loop of its own would tick in the middle of this one.
        if (ticking)
            return;

        ticking = true;
        const auto now = nowMs();
        due.clear();
        for (auto* t : timers)
            if (dueOf (*t) <= now + std::min (kAlignMs, 0.5 * intervalOf (*t)))
                due.push_back (t);

        for (auto* t : due)
            // An earlier callback of this tick may have stopped it, or destroyed it.
            if (std::find (timers.begin(), timers.end(), t) != timers.end())
                fire (*t, now + intervalOf (*t));

        ticking = false;
        schedule();
    }

    void schedule()
    {
        if (timers.empty())
        {
            stopTimer();
            return;
        }

        auto next = dueOf (*timers.front());
        for (auto* t : timers)
            next = std::min (next, dueOf (*t));
        startTimer (std::max (1, (int) std::ceil (next - nowMs())));
    }

    std::vector<EditorClock::Timer*> timers, due;
    bool ticking = false;
};
} // namespace

EditorClock& EditorClock::real()
{
    static RealClock clock;
    return clock;
}

EditorClock::Timer::Timer (EditorClock& c) : clock (c) {}

EditorClock::Timer::~Timer()
{
    stopTimer();
}

void EditorClock::Timer::startTimer (int intervalMs)
{
    interval = std::max (1, intervalMs);
    dueMs = clock.nowMs() + interval;
    running = true;
    clock.timerStarted (*this);
}

void EditorClock::Timer::stopTimer()
{
    if (! running)
        return;

    running = false;
    clock.timerStopped (*this);
}

void ManualEditorClock::timerStarted (Timer& t)
{
    if (std::find (timers.begin(), timers.end(), &t) == timers.end())
        timers.push_back (&t);
}

void ManualEditorClock::timerStopped (Timer& t)
{
    timers.erase (std::remove (timers.begin(), timers.end(), &t), timers.end());
}

void ManualEditorClock::advance (double ms)
{
    const auto end = now + ms;

    for (;;)
    {
        // The earliest timer due by the end; callbacks may start and stop timers, so look again
        // after each one.
        Timer* next = nullptr;
        for (auto* t : timers)
            if (t->dueMs <= end && (next == nullptr || t->dueMs < next->dueMs))
                next = t;

        if (next == nullptr)
            break;

        now = std::max (now, next->dueMs);
        next->dueMs += next->interval;
        next->timerCallback();
    }

    now = end;
}
