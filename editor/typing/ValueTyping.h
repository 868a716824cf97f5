#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/typing/ValueField.h"

// Where values are typed: the editor's one value field, opened over whatever readout was clicked
// (a knob's, a band panel's cell, the graph's readout), a little larger than it and kept inside
// the editor.
class ValueTyping
{
public:
    ValueTyping (EditorClock&, juce::Component& editor);

    // Over a readout, a component inside the editor.
    void open (juce::Component& readout, ValueParser::Kind, const juce::String& current, ValueField::Accept);
    // Over an area of the screen (a panel's cell).
    void openOnScreen (juce::Rectangle<int> screenArea, ValueParser::Kind, const juce::String& current, ValueField::Accept);
    // Over an area of the editor.
    void openAt (juce::Rectangle<int> over, ValueParser::Kind, const juce::String& current, ValueField::Accept);

    ValueField& field() noexcept { return valueField; }

private:
    juce::Component& editor;
    ValueField valueField;
};
