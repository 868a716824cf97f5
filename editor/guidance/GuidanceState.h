#pragma once

#include "editor/guidance/QuickStartCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the editor keeps for hover help and the tutorial.
struct GuidanceState
{
    QuickStartCard::Painter quickStartCard;

    // Hover help is on exactly while this exists.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    // The tutorial's shapes are on the graph: the editor timer then leaves the display engine
    // alone, or it would wipe them on its next poll.
    bool tutorialDemoActive = false;

    // listMode when the tutorial started; two of its steps switch the band list in and out.
    bool listModeBeforeTutorial = false;
};
