#pragma once

#include "editor/LucentWeaverEditor.h"

// Places for the preset bar (header) and the A/B switch (control block); the later preset work
// fills them in. They take no input yet, so presses reach the editor as on a plain faceplate.
class LucentWeaverEditor::PresetBar : public juce::Component
{
public:
    PresetBar() { setInterceptsMouseClicks (false, false); }
};

class LucentWeaverEditor::AbSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    AbSwitch() { setInterceptsMouseClicks (false, false); }
};
