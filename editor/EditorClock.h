#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// The editor's time: what "now" is for its animations, and the timers every part of the editor
// runs on (the parameter poll, the panels' refresh, the preset bar, the A/B glide, the tutorial's
// delayed start, the frame watchdog). A host gets the real clock, whose timers are JUCE's; tests
// step a manual clock, so nothing they check waits on real time. Message thread only.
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
        friend class ManualEditorClock;
        struct JuceTimer;

        EditorClock& clock;
        std::unique_ptr<JuceTimer> juceTimer;   // the real clock's
        int interval = 0;
        double dueMs = 0.0;                     // a manual clock's
        bool running = false;
    };

protected:
    friend class Timer;
    // A manual clock keeps its timers; the real one leaves them to JUCE.
    virtual bool isManual() const noexcept { return false; }
    virtual void timerStarted (Timer&) {}
    virtual void timerStopped (Timer&) {}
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
    bool isManual() const noexcept override { return true; }
    void timerStarted (Timer&) override;
    void timerStopped (Timer&) override;

private:
    double now;
    std::vector<Timer*> timers;
};
