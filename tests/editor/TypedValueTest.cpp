// Typing a value into a readout: Return accepts (one gesture, one step of the history), Escape and
// focus loss cancel, unreadable text keeps the field open with an error tint, and a value out of
// range is applied clamped while the field shows it for a moment.

#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class TypedValues : public OpenEditorFixture
{
protected:
    void beforeOpening() override { setParameter ("selectedBand", 53.0f); }
    ValueField& field() { return access().valueField(); }

    // A click on a knob's readout, as the pointer gives it.
    void clickReadout (KnobRow::Which which)
    {
        auto& label = access().knobRow().knob (which).value;
        const auto centre = label.getLocalBounds().getCentre().toFloat();
        access().knobRow().mouseDown (Mouse::event (label, centre, centre, {}));
        pumpMessages (10);
    }

    void type (const juce::String& text, int key = juce::KeyPress::returnKey)
    {
        field().setText (text, false);
        field().keyPressed (juce::KeyPress (key));
        pumpMessages (10);
    }
};
} // namespace

TEST_F (TypedValues, ReturnAcceptsOnceAndEscapeOrBadTextChangesNothing)
{
    clickReadout (KnobRow::Gain);
    ASSERT_TRUE (field().isOpen());
    EXPECT_EQ (field().getText(), "0.0 dB");
    EXPECT_EQ (field().getHighlightedText(), "0.0 dB"); // selected, ready to be typed over

    type ("loud");
    EXPECT_TRUE (field().isOpen());
    EXPECT_TRUE (field().showsError());
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);

    type ("-3 dB");
    EXPECT_FALSE (field().isOpen());
    EXPECT_FLOAT_EQ (realValue ("band53"), -3.0f);
    EXPECT_EQ (written(), std::vector<int> { indexOf ("band53") });
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 1u);

    clickReadout (KnobRow::Q);
    type ("9", juce::KeyPress::escapeKey);
    EXPECT_FALSE (field().isOpen());
    EXPECT_NE (realValue ("bandQ53"), 9.0f);

    // Focus going elsewhere cancels too.
    clickReadout (KnobRow::Q);
    field().setText ("9", false);
    editor->grabKeyboardFocus();
    pumpMessages (10);
    EXPECT_FALSE (field().isOpen());
    EXPECT_NE (realValue ("bandQ53"), 9.0f);

    // Ctrl+Z takes the typed value back.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
}

TEST_F (TypedValues, OutOfRangeIsClampedAndShownBeforeTheFieldCloses)
{
    clickReadout (KnobRow::Gain);
    type ("+20");
    EXPECT_FLOAT_EQ (realValue ("band53"), 12.0f);
    EXPECT_TRUE (field().isOpen());
    EXPECT_EQ (field().getText(), "12.0 dB");
    advance (ValueField::kClampedShowMs + 50);
    EXPECT_FALSE (field().isOpen());
}

// Each readout reads its own kind: a note or a frequency selects the nearest band, a slope in
// dB/oct, a Q, a mix in per cent.
TEST_F (TypedValues, EveryReadoutTakesItsOwnKind)
{
    clickReadout (KnobRow::Select);
    EXPECT_EQ (field().getText(), "A4");
    type ("C#3");
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 33.0f);
    EXPECT_TRUE (access().knobRow().knob (KnobRow::Select).value.getText().startsWith ("C#3"));

    clickReadout (KnobRow::Select);
    type ("1 kHz");
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 67.0f);

    clickReadout (KnobRow::Q);
    type ("0.7");
    EXPECT_NEAR (realValue ("bandQ67"), 0.7f, 1.0e-3f);

    clickReadout (KnobRow::Slope);
    type ("96 dB/oct");
    EXPECT_FLOAT_EQ (realValue ("bandSlope67"), 1.0f);

    auto& mix = access().mixKnob().value;
    const auto centre = mix.getLocalBounds().getCentre().toFloat();
    access().mixReadoutClick().mouseDown (Mouse::event (mix, centre, centre, {}));
    pumpMessages (10);
    type ("50 %");
    EXPECT_FLOAT_EQ (realValue ("mix"), 0.5f);
    EXPECT_EQ (mix.getText(), "50%");
}

// The graph's readout: its note takes a frequency or a note and moves the band there, as a
// sideways drag would; its level takes a gain. Neither press starts a drag.
TEST_F (TypedValues, TheGraphReadoutTakesANoteOrALevel)
{
    setParameter ("band53", 2.0f); // as the host would: outside the editor's record
    pumpMessages (10);
    recorder.events.clear();

    const auto press = [this] (juce::Point<float> at)
    {
        editor->mouseDown (Mouse::event (*editor, at, at, juce::ModifierKeys::leftButtonModifier));
        pumpMessages (10);
        EXPECT_LT (access().interaction().drag.getDragBand(), 0);
    };

    auto r = access().graphReadout();
    ASSERT_TRUE (r.text.startsWith ("A4"));
    press (r.gainPart.getCentre());
    ASSERT_TRUE (field().isOpen());
    EXPECT_EQ (field().kind(), ValueParser::Kind::Gain);
    EXPECT_EQ (field().getText(), "2.0 dB");
    type ("-4.5");
    EXPECT_FLOAT_EQ (realValue ("band53"), -4.5f);

    r = access().graphReadout();
    press (r.notePart.getCentre());
    ASSERT_TRUE (field().isOpen());
    EXPECT_EQ (field().kind(), ValueParser::Kind::Frequency);
    EXPECT_EQ (field().getText(), "A4");
    type ("C5");
    EXPECT_FLOAT_EQ (realValue ("band56"), -4.5f); // the settings went with the band
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 56.0f);
    EXPECT_TRUE (access().graphReadout().text.startsWith ("C5"));
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 2u);

    // One undo puts the band back where it was, with its level.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("band53"), -4.5f);
    EXPECT_FLOAT_EQ (realValue ("band56"), 0.0f);
}
