#pragma once

#include "editor/LucentWeaverEditor.h"

// While a card is open it covers every control, so a press meant to close the card cannot reach
// a dimmed control underneath (a hidden RESET would wipe every band). Presses go to the editor.
class LucentWeaverEditor::CardShield : public juce::Component
{
public:
    explicit CardShield (LucentWeaverEditor& e) : editor (e) { setInterceptsMouseClicks (true, false); }

    void mouseDown (const juce::MouseEvent& e) override { editor.mouseDown (e.getEventRelativeTo (&editor)); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    LucentWeaverEditor& editor;
};
