#pragma once

#include "editor/LucentWeaverEditor.h"

// The tutorial's place: the last child, over everything, hidden until the tutorial runs.
class LucentWeaverEditor::TutorialOverlay : public juce::Component
{
public:
    TutorialOverlay() { setInterceptsMouseClicks (false, false); }
};
