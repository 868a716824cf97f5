// The sound's character in the editor: the mode control shows the mode (and Console's flavour),
// follows the host, and its menu writes one gesture per parameter it changes; SUSTAIN and DIP
// show only in their modes and behave like every knob.

#include "tests/editor/EditorTestAccess.h"
#include "editor/guidance/HelpTexts.h"
#include "tests/editor/EditorTestKit.h"

#include <algorithm>

using namespace EditorTestKit;

namespace
{
class CharacterControlsTest : public OpenEditorFixture
{
protected:

    CharacterControls& character() { return access().character(); }

    // The menu row of a mode (flavour -1) or of one of Console's flavours.
    static int rowOf (int mode, int flavour)
    {
        const auto& rows = ModeMenu::rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mode == mode && rows[i].flavour == flavour)
                return (int) i;
        return -1;
    }

    ModeMenu& openMenu()
    {
        auto& button = character().modeButton();
        Mouse::press (button, button.getLocalBounds().getCentre().toFloat());
        auto* menu = character().openedMenu();
        EXPECT_NE (menu, nullptr);
        return *menu;
    }

    void choose (int mode, int flavour)
    {
        auto& menu = openMenu();
        Mouse::press (menu, menu.rowBounds (rowOf (mode, flavour)).getCentre().toFloat());
        EXPECT_EQ (character().openedMenu(), nullptr);
    }

    int begins() const
    {
        return (int) std::count_if (recorder.events.begin(), recorder.events.end(),
                                    [] (auto& e) { return e.kind == GestureRecorder::Kind::Begin; });
    }
};
} // namespace

// A new instance starts in Normal, and opening the editor writes nothing; the control then shows
// what the host sets, and the mode's own knob shows only while that mode is on.
TEST_F (CharacterControlsTest, FollowsTheHostAndShowsOnlyTheModesOwnKnob)
{
    EXPECT_EQ (character().shownText(), "NORMAL");
    EXPECT_TRUE (written().empty());

    const struct
    {
        int mode, flavour;
        const char* text;
        bool sustain, dip;
    } cases[] = {
        { 1, 2, "CONSOLE \xc2\xb7 AIR", false, false },
        { 1, 0, "CONSOLE \xc2\xb7 BRITISH", false, false },
        { 2, 0, "PUNCHY", true, false },
        { 3, 1, "MODERN", false, true },
        { 4, 2, "MASTER CLEAN", false, false },
        { 5, 0, "MASTER TUBE", false, false },
        { 0, 1, "NORMAL", false, false },
    };

    for (const auto& c : cases)
    {
        setParameter ("eqMode", (float) c.mode);
        setParameter ("vintageConsole", (float) c.flavour);
        tick();
        EXPECT_EQ (character().shownText(), juce::String (juce::CharPointer_UTF8 (c.text))) << c.mode;
        EXPECT_EQ (character().sustainKnob().slider.isVisible(), c.sustain) << c.mode;
        EXPECT_EQ (character().dipKnob().slider.isVisible(), c.dip) << c.mode;
        EXPECT_EQ (character().sustainKnob().title.isVisible(), c.sustain) << c.mode;
    }
}

// Console then Air from the menu: eqMode = 1 and vintageConsole = 2, each in a gesture of its own;
// choosing what is already on writes nothing; a mode row writes only the mode.
TEST_F (CharacterControlsTest, MenuChoicesWriteOneGesturePerParameterTheyChange)
{
    choose (1, -1);
    EXPECT_EQ (realValue ("eqMode"), 1.0f);
    EXPECT_EQ (written(), std::vector<int> { indexOf ("eqMode") });

    recorder.events.clear();
    choose (1, 2);
    EXPECT_EQ (realValue ("vintageConsole"), 2.0f);
    EXPECT_EQ (written(), std::vector<int> { indexOf ("vintageConsole") });
    EXPECT_EQ (begins(), 1);
    EXPECT_EQ (character().shownText(), juce::String (juce::CharPointer_UTF8 ("CONSOLE \xc2\xb7 AIR")));

    recorder.events.clear();
    choose (1, 2);
    EXPECT_TRUE (written().empty());

    // From Punchy straight to a flavour: both parameters, one gesture each.
    setParameter ("eqMode", 2.0f);
    tick();
    recorder.events.clear();
    choose (1, 0);
    EXPECT_EQ (written(), (std::vector<int> { indexOf ("eqMode"), indexOf ("vintageConsole") }));
    EXPECT_EQ (begins(), 2);
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_TRUE (displayMatchesParameters (*processor));
}

// The menu covers the editor while open: a press outside it closes it and reaches nothing, and
// Escape closes it; its footer tells what the hovered row does to the sound.
TEST_F (CharacterControlsTest, MenuClosesWithoutWritingAndExplainsEachRow)
{
    auto& menu = openMenu();
    EXPECT_EQ (menu.getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->getLocalBounds().contains (menu.panelBounds()));
    EXPECT_FALSE (menu.panelBounds().intersects (access().layout().presetBar));

    for (int row = 0; row < (int) ModeMenu::rows().size(); ++row)
    {
        const auto& r = ModeMenu::rows()[(size_t) row];
        menu.mouseMove (Mouse::event (menu, menu.rowBounds (row).getCentre().toFloat(), {}, {}));
        EXPECT_EQ (menu.helpLine(), r.flavour < 0 ? HelpTexts::mode (r.mode) : HelpTexts::flavour (r.flavour)) << row;
    }

    // A press on the graph while the menu is open only closes it.
    const auto onGraph = access().layout().graphArea.getCentre();
    Mouse::press (menu, onGraph);
    EXPECT_EQ (character().openedMenu(), nullptr);
    EXPECT_TRUE (written().empty());

    auto& again = openMenu();
    again.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (character().openedMenu(), nullptr);
    EXPECT_TRUE (written().empty());
}

// SUSTAIN and DIP behave like the other knobs: a drag is one gesture, a double-click returns to
// the default in a gesture of its own.
TEST_F (CharacterControlsTest, ModeKnobsDragAndResetInGestures)
{
    const struct
    {
        int mode;
        const char* id;
        float defaultValue;
    } cases[] = { { 2, "punchySustain", 0.6f }, { 3, "shelfDip", 0.5f } };

    for (const auto& c : cases)
    {
        setParameter ("eqMode", (float) c.mode);
        tick();
        auto* knob = character().shownKnob();
        ASSERT_NE (knob, nullptr);
        auto& slider = const_cast<juce::Slider&> (knob->slider);

        recorder.events.clear();
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        Mouse::drag (slider, centre, centre.translated (0.0f, -30.0f), true);
        EXPECT_EQ (written(), std::vector<int> { indexOf (c.id) }) << c.id;
        EXPECT_EQ (begins(), 1) << c.id;
        EXPECT_NE (realValue (c.id), c.defaultValue) << c.id;

        recorder.events.clear();
        slider.mouseDoubleClick (Mouse::event (slider, centre, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
        EXPECT_NEAR (realValue (c.id), c.defaultValue, 1.0e-6f) << c.id;
        EXPECT_EQ (recorder.checkBalanced(), "") << c.id;
        tick();
        EXPECT_EQ (knob->value.getText(), juce::String (juce::roundToInt (c.defaultValue * 100.0f)) + "%") << c.id;
    }
}
