#pragma once

#include "editor/LucentWeaverEditor.h"

// Keeps frames coming when vertical blanks stop arriving.
class LucentWeaverEditor::RepaintWatchdog : public juce::Timer
{
public:
    explicit RepaintWatchdog (LucentWeaverEditor& e) : editor (e) {}

    void timerCallback() override
    {
        const auto frames = editor.getFrameCounter();

        if (frames != lastFrame)
        {
            lastFrame = frames;
            return;
        }

        if (editor.isShowing())
            editor.driveDisplayFrame();
    }

private:
    LucentWeaverEditor& editor;
    int lastFrame = -1;
};
