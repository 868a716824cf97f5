/*
 * An inline text editor for typing a value. open places it in a parent and selects the current
 * text. returnPressed parses the text by its kind and hands the result to the accept callback.
 * close hides it and gives the focus back to the parent. A clamped result stays on screen
 * read-only for kClampedShowMs before the timer closes it.
 */
#include "editor/typing/ValueField.h"

#include "style/VelaPalette.h"

ValueField::ValueField (EditorClock& clock) : EditorClock::Timer (clock)
{
    setJustification (juce::Justification::centred);
    setSelectAllWhenFocused (true);
    setEscapeAndReturnKeysConsumed (true);
    setComponentID ("valueField");
    setVisible (false);
    setError (false);
}

ValueField::~ValueField()
{
    // The timer is stopped so no callback reaches a destroyed field.
    stopTimer();
}

void ValueField::open (juce::Component& parent, juce::Rectangle<int> area, ValueParser::Kind k, const juce::String& current,
                       Accept onAccept)
{
    // A timer left over from an earlier clamped display would otherwise close the field just
    // opened.
    stopTimer();
    showingClamped = false;
    fieldKind = k;
    accept = std::move (onAccept);
    setError (false);
    setReadOnly (false);
    // Reparented only when the parent changes; addChildComponent leaves it hidden until setVisible
    // below.
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);
    setBounds (area);
    setText (current, false);
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
    selectAll();
}

void ValueField::cancel()
{
    if (isVisible())
        close();
}

void ValueField::close()
{
    stopTimer();
    showingClamped = false;
    // Cleared so that a Return after closing does nothing, since returnPressed checks accept.
    accept = nullptr;
    setVisible (false);
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
}

bool ValueField::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        returnPressed();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        escapePressed();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void ValueField::returnPressed()
{
    // Ignored during the clamped display, so a second Return cannot apply the value again.
    if (showingClamped || accept == nullptr)
        return;

    const auto result = ValueParser::parse (fieldKind, getText());
    if (! result.ok)
    {
        // The value stays as it was; the field stays open to be corrected.
        setError (true);
        selectAll();
        return;
    }

    // accept runs before the clamped check, so a clamped value is applied too, and the text it
    // returns is what the field shows.
    const auto shown = accept (result);
    if (! result.clamped)
    {
        close();
        return;
    }

    setError (false);
    setText (shown, false);
    // Read-only so typing cannot change a value that has already been applied.
    setReadOnly (true);
    showingClamped = true;
    startTimer (kClampedShowMs);
}

void ValueField::escapePressed()
{
    close();
}

void ValueField::focusLost (FocusChangeType)
{
    // A click elsewhere cancels, as Escape does; a clamped value already applied just closes.
    if (isVisible())
        close();
}

void ValueField::timerCallback()
{
    close();
}

void ValueField::setError (bool on)
{
    error = on;
    const auto text = juce::Colour (on ? VelaPalette::fieldErrorText : VelaPalette::utilityText);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (on ? VelaPalette::fieldErrorBackground : VelaPalette::fieldBottom));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (on ? VelaPalette::fieldErrorText : VelaPalette::fieldOutline));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (on ? VelaPalette::fieldErrorText : VelaPalette::accent));
    // The colour ids only affect text typed afterwards, so the existing text is recoloured here.
    applyColourToAllText (text);
    repaint();
}
