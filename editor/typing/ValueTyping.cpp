/*
 * Converts a clicked readout's bounds or a screen rectangle into the editor's coordinates and
 * opens the one value field there. Every path ends in openAt.
 */
#include "editor/typing/ValueTyping.h"

ValueTyping::ValueTyping (EditorClock& clock, juce::Component& e) : editor (e), valueField (clock) {}

void ValueTyping::open (juce::Component& readout, ValueParser::Kind kind, const juce::String& current, ValueField::Accept accept)
{
    openAt (editor.getLocalArea (&readout, readout.getLocalBounds()), kind, current, std::move (accept));
}

void ValueTyping::openOnScreen (juce::Rectangle<int> screenArea, ValueParser::Kind kind, const juce::String& current,
                                ValueField::Accept accept)
{
    openAt (editor.getLocalArea (nullptr, screenArea), kind, current, std::move (accept));
}

void ValueTyping::openAt (juce::Rectangle<int> over, ValueParser::Kind kind, const juce::String& current, ValueField::Accept accept)
{
    // Example: a 40x14 readout gives a width of max(52, 88) = 88 and a height of max(18, 20) = 20,
    // centred on the readout, then moved to fit inside the editor.
    const auto area = over.withSizeKeepingCentre (juce::jmax (over.getWidth() + 12, 88), juce::jmax (over.getHeight() + 4, 20));
    valueField.open (editor, area.constrainedWithin (editor.getLocalBounds()), kind, current, std::move (accept));
}
