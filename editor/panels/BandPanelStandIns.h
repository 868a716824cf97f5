#pragma once

#include "editor/LucentWeaverEditor.h"

// Places for the band list, the console strip and the switch between them. The band panels
// themselves come later; these hold their bounds, visibility and the calls the editor makes.
class LucentWeaverEditor::BandListView : public juce::Component
{
public:
    BandListView() { setInterceptsMouseClicks (false, false); }
    void refreshNow() { ++refreshCount; repaint(); }
    bool isDragging() const noexcept { return false; }
    int refreshCount = 0;
};

class LucentWeaverEditor::BandStripView : public juce::Component
{
public:
    BandStripView() { setInterceptsMouseClicks (false, false); }
    void refreshNow() { ++refreshCount; repaint(); }
    bool isDragging() const noexcept { return false; }
    int refreshCount = 0;
};

// Flips between the two band panels: true shows the console strip.
class LucentWeaverEditor::ViewStyleSwitch : public juce::Button
{
public:
    ViewStyleSwitch() : juce::Button ("view style") { setClickingTogglesState (true); }

    void paintButton (juce::Graphics& g, bool highlighted, bool) override
    {
        g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.5f : 0.3f));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (2.5f), 2.0f, 1.0f);
    }
};
