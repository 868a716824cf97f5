#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

// The editor's time: what "now" is for its animations, and the timers every part of the editor
// runs on (the parameter poll, the panels' refresh, the preset bar, the A/B glide, the tutorial's
// delayed start, the frame watchdog). A host gets the real clock, whose timers all ride on one
// JUCE timer, so that an editor at rest wakes the message thread once per poll rather than once
// per part; tests step a manual clock, so nothing they check waits on real time. Message thread
// only.
class EditorClock
{
public:
    virtual ~EditorClock() = default;

    virtual double nowMs() const = 0;

    // The wall clock and JUCE's timers.
    static EditorClock& real();

    // Like juce::Timer, on a given clock: repeats every interval until stopped.
    class Timer
    {
    public:
        explicit Timer (EditorClock& clock);
        virtual ~Timer();

        Timer (const Timer&) = delete;
        Timer& operator= (const Timer&) = delete;

        void startTimer (int intervalMs);
        void stopTimer();
        bool isTimerRunning() const noexcept { return running; }
        int getTimerInterval() const noexcept { return interval; }

        virtual void timerCallback() = 0;

    private:
        friend class EditorClock;
        friend class ManualEditorClock;

        EditorClock& clock;
        int interval = 0;
        double dueMs = 0.0;
        bool running = false;
    };

    // A timer that calls a function, for parts that are not timers themselves.
    class Ticker : public Timer
    {
    public:
        Ticker (EditorClock& clock, std::function<void()> tick) : Timer (clock), onTick (std::move (tick)) {}
        void timerCallback() override { onTick(); }

    private:
        std::function<void()> onTick;
    };

protected:
    friend class Timer;
    // Called when a timer starts (or restarts with a new due time) and when it stops.
    virtual void timerStarted (Timer&) = 0;
    virtual void timerStopped (Timer&) = 0;

    // For the clocks: a timer's due time and interval, and its callback.
    static double dueOf (const Timer& t) noexcept { return t.dueMs; }
    static int intervalOf (const Timer& t) noexcept { return t.interval; }
    static void fire (Timer& t, double nextDueMs) { t.dueMs = nextDueMs; t.timerCallback(); }
};

// A clock that moves only when told: advance() fires every timer that falls due on the way, in
// time order, each at its own due time.
class ManualEditorClock : public EditorClock
{
public:
    explicit ManualEditorClock (double startMs = 1000.0) : now (startMs) {}

    double nowMs() const override { return now; }

    void advance (double ms);
    // Moves the time without firing anything (animations read it on their next frame).
    void setNow (double ms) noexcept { now = ms; }

protected:
    void timerStarted (Timer&) override;
    void timerStopped (Timer&) override;

private:
    double now;
    std::vector<Timer*> timers;
};
