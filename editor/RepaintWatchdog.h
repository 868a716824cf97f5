#pragma once

#include "editor/EditorClock.h"

// Keeps frames coming when vertical blanks stop arriving: on every tick that saw no frame, it
// drives one itself, while the editor shows.
class RepaintWatchdog : public EditorClock::Timer
{
public:
    struct Frames
    {
        virtual ~Frames() = default;
        virtual int framesSoFar() const = 0;
        virtual bool isShown() const = 0;
        virtual void driveDisplayFrame() = 0;
    };

    RepaintWatchdog (EditorClock& clock, Frames& f) : EditorClock::Timer (clock), frames (f) {}

    void timerCallback() override
    {
        const auto count = frames.framesSoFar();

        if (count != lastFrame)
        {
            lastFrame = count;
            return;
        }

        if (frames.isShown())
            frames.driveDisplayFrame();
    }

private:
    Frames& frames;
    int lastFrame = -1;
};
