#include "editor/EditorClock.h"

#include <algorithm>

namespace
{
struct RealClock final : EditorClock
{
    double nowMs() const override { return juce::Time::getMillisecondCounterHiRes(); }
};
} // namespace

EditorClock& EditorClock::real()
{
    static RealClock clock;
    return clock;
}

struct EditorClock::Timer::JuceTimer final : juce::Timer
{
    explicit JuceTimer (EditorClock::Timer& t) : owner (t) {}
    void timerCallback() override { owner.timerCallback(); }
    EditorClock::Timer& owner;
};

EditorClock::Timer::Timer (EditorClock& c) : clock (c) {}

EditorClock::Timer::~Timer()
{
    stopTimer();
}

void EditorClock::Timer::startTimer (int intervalMs)
{
    interval = std::max (1, intervalMs);

    if (clock.isManual())
    {
        dueMs = clock.nowMs() + interval;
        if (! running)
            clock.timerStarted (*this);
        running = true;
        return;
    }

    if (juceTimer == nullptr)
        juceTimer = std::make_unique<JuceTimer> (*this);
    running = true;
    juceTimer->startTimer (interval);
}

void EditorClock::Timer::stopTimer()
{
    if (! running)
        return;

    running = false;
    if (juceTimer != nullptr)
        juceTimer->stopTimer();
    else
        clock.timerStopped (*this);
}

void ManualEditorClock::timerStarted (Timer& t)
{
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
