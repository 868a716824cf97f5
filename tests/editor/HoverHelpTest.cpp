// Hover help: the text on every control, the tooltip window that exists only while help is on,
// and the stored switch that opening the editor restores without writing it back.

#include "tests/editor/EditorTestAccess.h"
#include "editor/guidance/HelpTexts.h"
#include "editor/EditorProperties.h"
#include "editor/panels/BandPanels.h"
#include "editor/presets/AbSwitch.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class HoverHelp : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The skip comes before EditorFixture::SetUp, so no editor is built at all when hasDisplay
        // reports no display.
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    // Looks only at the editor's direct children for a component named "tooltip". It returns
    // nullptr when there is none, and the second test reads that as help being off.
    juce::Component* tooltipChild() const
    {
        for (auto* child : editor->getChildren())
            if (child->getName() == "tooltip")
                return child;

        return nullptr;
    }

    // Reads the bytes as UTF-8, so each multi-byte sequence in the expected texts becomes one
    // character. The strings can then compare equal to the tooltips instead of holding one
    // character per byte.
    static juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
};
} // namespace

TEST_F (HoverHelp, EveryControlSaysWhatItDoes)
{
    openEditor (false);
    auto& e = *editor;

    // Each case pairs a control, reached through its SettableTooltipClient base, with the exact
    // tooltip text it must carry.
    struct Case
    {
        juce::SettableTooltipClient* control;
        const char* text;
    };

    const Case cases[] = {
        { &EditorTestAccess (e).isoButton(), "ISOLATE \xe2\x80\x94 Audition the selected band (toggle, or press S)" },
        { &EditorTestAccess (e).resetButton(), "RESET \xe2\x80\x94 Reset all bands to 0 dB" },
        { &EditorTestAccess (e).helpButton(), "HOVER HELP \xe2\x80\x94 While lit, hover any control to see what it does" },
        { &EditorTestAccess (e).abSwitch(), "A/B \xe2\x80\x94 Two setting slots. Click the other letter to switch (current edits are kept). "
                            "Right-click: copy current to the other slot" },
        { &EditorTestAccess (e).uiScaleButton(), "UI SCALE \xe2\x80\x94 Resize the whole interface (75\xe2\x80\x93" "200%)" },
        { &EditorTestAccess (e).overlayButton(), "OVERLAY \xe2\x80\x94 Float the band knobs over a full-height graph" },
        { &EditorTestAccess (e).selectKnob().slider, "SELECT \xe2\x80\x94 Choose which of the 121 bands to edit" },
        { &EditorTestAccess (e).gainKnob().slider, "GAIN \xe2\x80\x94 Boost or cut the selected band" },
        { &EditorTestAccess (e).slopeKnob().slider, "SLOPE \xe2\x80\x94 Bell shape: gentle bell to steep mesa" },
        { &EditorTestAccess (e).qKnob().slider, "Q \xe2\x80\x94 Bandwidth of the selected band (narrow to wide)" },
        { &EditorTestAccess (e).mixKnob().slider, "MIX \xe2\x80\x94 Dry/wet blend of the whole EQ" },
        // The switch is the whole EQ's, not the selected band's.
        { &EditorTestAccess (e).activeToggle(), "ACTIVE \xe2\x80\x94 Switch the whole EQ on or off" },
        { &EditorTestAccess (e).listButton(), "LIST \xe2\x80\x94 Toggle the band list (Tab)" },
    };

    // EXPECT_EQ compares whole strings, so any change of wording, spacing or punctuation in a help
    // text must be matched in this table.
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getTooltip(), utf8 (c.text));

    // Every text of the table reads "NAME — what it does", with no text decoded twice along the way.
    for (const auto control : HelpTexts::controls())
    {
        // This loop checks the help table itself, so it also covers entries that the case table
        // above does not list.
        const auto text = HelpTexts::text (control);
        EXPECT_TRUE (text.contains (juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")))) << text;
        // containsAnyOf fails on any single one of these characters, not only on the whole
        // sequence, so a correct text may use none of them anywhere.
        EXPECT_FALSE (text.containsAnyOf (juce::String (juce::CharPointer_UTF8 ("\xc3\x82\xc3\xa2")))) << text;
    }

    // No button or knob of the editor is left without a text.
    for (auto* child : e.getChildren())
    {
        // Every child is cast, but only buttons and sliders are required to be tooltip clients;
        // other children may have no text.
        auto* client = dynamic_cast<juce::TooltipClient*> (child);

        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr)
        {
            // ASSERT rather than EXPECT, because the next line would dereference a null client.
            ASSERT_NE (client, nullptr) << child->getName();
            // Only the editor's direct children are visited here; controls nested deeper are
            // covered only by the case table.
            EXPECT_TRUE (client->getTooltip().isNotEmpty()) << child->getName() << " " << child->getComponentID();
        }
    }
}

TEST_F (HoverHelp, TheTooltipWindowLivesExactlyWhileHelpIsOnAndTheSwitchIsStored)
{
    openEditor();
    // Help starts off in this fixture: there is no tooltip child and the button is unlit.
    EXPECT_EQ (tooltipChild(), nullptr);
    EXPECT_FALSE (EditorTestAccess (*editor).helpButton().getToggleState());

    EditorTestAccess (*editor).helpButton().triggerClick();
    // advance (30) runs after the click and before any check, giving the editor time to apply the
    // switch.
    advance (30);
    ASSERT_TRUE (EditorTestAccess (*editor).guidance().isHelpModeOn());
    // The child found by name must be the very window the guidance object holds, not just any
    // component called "tooltip".
    EXPECT_EQ (tooltipChild(), EditorTestAccess (*editor).guidance().getTooltipWindow());
    EXPECT_TRUE (EditorTestAccess (*editor).guidance().getTooltipWindow()->isAlwaysOnTop());
    // The default of false means this passes only if true was actually written, not if the
    // property is missing.
    EXPECT_TRUE (EditorProperties::readBool (processor->apvts.state, StateProperties::helpMode, false));

    // Reopened: the button is lit and the window is back.
    closeEditor();
    openEditor();
    EXPECT_TRUE (EditorTestAccess (*editor).helpButton().getToggleState());
    EXPECT_NE (tooltipChild(), nullptr);

    EditorTestAccess (*editor).helpButton().triggerClick();
    advance (30);
    EXPECT_FALSE (EditorTestAccess (*editor).guidance().isHelpModeOn());
    EXPECT_EQ (tooltipChild(), nullptr);
    // The default here is true, so the check fails if the property was removed instead of being
    // written as false.
    EXPECT_FALSE (EditorProperties::readBool (processor->apvts.state, StateProperties::helpMode, true));
}

TEST_F (HoverHelp, OpeningRestoresTheSwitchWithoutWritingTheStateBack)
{
    struct Case
    {
        juce::var stored; // void: absent
        bool on;
    };

    // The values are stored as strings, so the checks after closing can see whether opening
    // rewrote them, for example as a bool. "1" reads as on and "false" as off.
    const Case cases[] = { { juce::var(), false }, { juce::var ("1"), true }, { juce::var ("false"), false } };
    const juce::Identifier id (StateProperties::helpMode);

    for (const auto& c : cases)
    {
        // A void value stands for a session that never held the switch, so the property is removed
        // rather than set.
        if (c.stored.isVoid())
            processor->apvts.state.removeProperty (id, nullptr);
        else
            setProperty (id, c.stored);

        openEditor (false);
        advance (50);
        EXPECT_EQ (EditorTestAccess (*editor).guidance().isHelpModeOn(), c.on) << c.stored.toString();
        EXPECT_EQ (EditorTestAccess (*editor).helpButton().getToggleState(), c.on);
        closeEditor();

        // Exactly what the session held: not added, not turned into another type.
        ASSERT_EQ (processor->apvts.state.hasProperty (id), ! c.stored.isVoid());

        if (! c.stored.isVoid())
        {
            // The property must still be a string; writing it back as a bool would change its type
            // even if its value read the same.
            EXPECT_TRUE (processor->apvts.state[id].isString());
            EXPECT_EQ (processor->apvts.state[id].toString(), c.stored.toString());
        }
    }
}
