#pragma once

#include "editor/EditorClock.h"
#include "editor/typing/ValueParser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The inline field a click on a value readout opens: the current value, selected. Return
// accepts; Escape or a click elsewhere (focus loss) cancels. Text that cannot be read keeps the
// field open with an error tint and changes nothing; a value out of range is applied clamped and
// the field shows the clamped value for a moment before it closes.
// Calls back when the component it listens to is pressed: a readout that opens a value field.
struct ClickToType : juce::MouseListener
{
    std::function<void()> onPress;
    void mouseDown (const juce::MouseEvent&) override
    {
        if (onPress)
            onPress();
    }
};

class ValueField : public juce::TextEditor,
                   private EditorClock::Timer
{
public:
    // Applies an accepted value (one gesture, one step of the history) and returns the text the
    // readout now shows.
    using Accept = std::function<juce::String (const ValueParser::Result&)>;

    static constexpr int kClampedShowMs = 700;

    explicit ValueField (EditorClock& clock);
    ~ValueField() override;

    // Opens over `area` of `parent` (its coordinates).
    void open (juce::Component& parent, juce::Rectangle<int> area, ValueParser::Kind, const juce::String& current, Accept);
    void cancel();

    bool isOpen() const noexcept { return isVisible(); }
    bool showsError() const noexcept { return error; }
    ValueParser::Kind kind() const noexcept { return fieldKind; }

    // Return and Escape act whatever modifier is held (a Shift still down from a capital letter).
    bool keyPressed (const juce::KeyPress&) override;
    void returnPressed() override;
    void escapePressed() override;
    void focusLost (FocusChangeType) override;

private:
    void timerCallback() override;
    void setError (bool);
    void close();

    ValueParser::Kind fieldKind = ValueParser::Kind::Gain;
    Accept accept;
    bool error = false;
    bool showingClamped = false;
};
