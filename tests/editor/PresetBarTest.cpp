// The preset bar in the editor: its areas, stepping through the list (wrap-round, unreadable
// entries), the preset menu's order and ticks, and the changed dot.

#include "tests/editor/EditorTestAccess.h"
#include "editor/presets/PresetBar.h"
#include "editor/presets/PresetMenu.h"
#include "presets/PresetManager.h"
#include "presets/PresetNavigation.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
const char* const kFirstFactory = "Init";
const char* const kLastFactory = "Utility - Low End Lift";

class PresetBarTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";
        EditorFixture::SetUp();
    }

    void writePreset (const juce::String& fileName, const juce::String& name, const juce::String& bands = {})
    {
        ASSERT_TRUE (presetFolder.getChildFile (fileName).replaceWithText (
            "<WrenPreset schema=\"1\" name=\"" + name + "\" category=\"User\">" + bands + "</WrenPreset>"));
    }

    PresetManager& manager() { return EditorTestAccess (*editor).presetManager(); }
    PresetBar& bar() { return EditorTestAccess (*editor).presetBar(); }

    void press (juce::Rectangle<float> area) { Mouse::press (bar(), area.getCentre()); }
    void next() { press (bar().nextArea); }
    void previous() { press (bar().previousArea); }

    bool dotAfterPaint()
    {
        bar().createComponentSnapshot (bar().getLocalBounds());
        return bar().isChangedDotShown();
    }
};
} // namespace

TEST (PresetBarAreas, SplitTheBarAndGiveANarrowOneToTheArrowsFirst)
{
    struct Case { int width; float prev, next, menu, save; };
    const Case cases[] = {
        { 220, 23, 23, 147, 27 },
        { 60, 23, 23, 0, 14 },
        { 46, 23, 23, 0, 0 },
        { 30, 23, 7, 0, 0 },
    };
    for (const auto& c : cases)
    {
        PresetBar bar;
        bar.setSize (c.width, 24);
        SCOPED_TRACE (c.width);
        EXPECT_EQ (bar.previousArea, juce::Rectangle<float> (0, 0, c.prev, 24));
        EXPECT_EQ (bar.nextArea, juce::Rectangle<float> (c.prev, 0, c.next, 24));
        EXPECT_EQ (bar.menuArea, juce::Rectangle<float> (c.prev + c.next, 0, c.menu, 24));
        EXPECT_EQ (bar.saveArea, juce::Rectangle<float> ((float) c.width - c.save, 0, c.save, 24));
        // Without an editor a press does nothing (and does not crash).
        Mouse::press (bar, bar.previousArea.getCentre());
    }
}

TEST_F (PresetBarTest, StepsWrapRoundAndLoadsReachTheHostInsideGestures)
{
    writePreset ("b.wrenpreset", "Beta", "<Band idx=\"40\" gain=\"5\"/>");
    writePreset ("a.wrenpreset", "alpha");
    openEditor();
    recorder.events.clear();

    // Nothing current: next is the first entry, previous the last.
    next();
    EXPECT_EQ (manager().currentName, kFirstFactory);
    manager().currentName = {};
    previous();
    EXPECT_EQ (manager().currentName, "Beta");
    EXPECT_FLOAT_EQ (realValue ("band40"), 5.0f);
    EXPECT_EQ (processor->apvts.state.getProperty ("wrenPresetName").toString(), "Beta");

    // From the last user preset round to the first factory one, and back.
    next();
    EXPECT_EQ (manager().currentName, kFirstFactory);
    EXPECT_FLOAT_EQ (realValue ("band40"), 0.0f);
    previous();
    EXPECT_EQ (manager().currentName, "Beta");
    previous();
    EXPECT_EQ (manager().currentName, "alpha"); // users sorted ignoring case

    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_GT (recorder.countValues(), 0);
}

TEST_F (PresetBarTest, AUserPresetNamedLikeAFactoryOneStepsFromTheFactoryOne)
{
    writePreset ("init.wrenpreset", kFirstFactory);
    openEditor();
    manager().currentName = kFirstFactory;
    next();
    EXPECT_EQ (manager().currentName, "Vocal - Male Lead");
}

TEST_F (PresetBarTest, UnreadableEntriesAreSkippedAtMostOneLap)
{
    writePreset ("1.wrenpreset", "A1", "<Band idx=\"20\" gain=\"1\"/>");
    writePreset ("2.wrenpreset", "B2");
    writePreset ("3.wrenpreset", "C3", "<Band idx=\"20\" gain=\"3\"/>");
    openEditor();

    // Listed when the editor opened, unreadable now.
    presetFolder.getChildFile ("2.wrenpreset").replaceWithText ("<WrenPreset name=\"B");
    ASSERT_TRUE (manager().loadPreset (*manager().findPreset ("A1")));
    next();
    EXPECT_EQ (manager().currentName, "C3");
    EXPECT_FLOAT_EQ (realValue ("band20"), 3.0f);
    previous();
    EXPECT_EQ (manager().currentName, "A1");
    previous();
    EXPECT_EQ (manager().currentName, kLastFactory);

    // The unreadable entry is the next one, and the last: round to the first.
    manager().currentName = "B2";
    previous();
    EXPECT_EQ (manager().currentName, "A1");
    ASSERT_TRUE (manager().loadPreset (*manager().findPreset ("C3")));
    next();
    EXPECT_EQ (manager().currentName, kFirstFactory);

    // Nothing readable at all: every entry is tried once, then nothing changes.
    PresetManager broken (*processor, presetFolder);
    for (const auto* name : { "x", "y" })
    {
        PresetFile::Entry info;
        info.name = name;
        info.file = presetFolder.getChildFile (juce::String (name) + ".missing");
        broken.presets.push_back (info);
    }
    broken.currentName = "y";
    setParameter ("band20", 2.0f);
    EXPECT_EQ (PresetNavigation::step (broken, 1), -1);
    EXPECT_EQ (broken.currentName, "y");
    EXPECT_FLOAT_EQ (realValue ("band20"), 2.0f);
}

TEST_F (PresetBarTest, MenuGroupsByCategoryInListOrderWithTicks)
{
    writePreset ("z.wrenpreset", "Zed");
    openEditor();
    manager().currentName = "Vocal - Radio Lead";
    const auto built = EditorTestAccess (*editor).presets().buildMenu();

    // Headers and items as they appear, "#" marking a ticked item.
    juce::StringArray shown;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (built.menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            shown.add ("[" + item.text + "]");
        else if (item.isSeparator)
            shown.add ("---");
        else
        {
            shown.add ((item.isTicked ? "#" : "") + item.text);
            ids.push_back (item.itemID);
        }
    }

    const juce::StringArray expected {
        "[Essentials]", "Init",
        "[Vocals]", "Vocal - Male Lead", "Vocal - Female Lead", "#Vocal - Radio Lead",
        "[Drums]", "Kick - Punch & Click", "Snare - Crack & Body", "Drum Bus - Glue & Energy",
        "[Bass]", "Bass - Electric Definition", "Bass - 808 & Sub",
        "[Guitars & Keys]", "Acoustic - Strum Shine", "Piano / Pads - Sit Back", "Electric - Amp Focus",
        "[Master]", "Master - Gentle Glue", "Master - Tilt Bright", "Master - Air Lift",
        "[Utility]", "Utility - Mud Cut", "Utility - Telephone FX", "Utility - Harshness Tamer", "Utility - Low End Lift",
        "[User]", "Zed",
        "---", "Save Preset...",
    };
    EXPECT_EQ (shown.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    for (size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ (ids[k], (int) k + 1);
    EXPECT_EQ (built.saveItemId, 21);

    // An item loads the preset it names; "Save Preset..." opens the card; 0 does nothing.
    EditorTestAccess (*editor).presets().applyMenuResult (built, 9); // the ninth item: "Bass - 808 & Sub"
    EXPECT_EQ (manager().currentName, "Bass - 808 & Sub");
    EXPECT_FLOAT_EQ (realValue ("band17"), 2.0f);
    EditorTestAccess (*editor).presets().applyMenuResult (built, 0);
    EXPECT_EQ (manager().currentName, "Bass - 808 & Sub");
    EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    EditorTestAccess (*editor).presets().applyMenuResult (built, built.saveItemId);
    EXPECT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());

    // No presets at all: "Save Preset..." as item 1 (JUCE drops a separator that would lead the menu).
    const auto empty = PresetMenu::build ({}, {});
    EXPECT_EQ (empty.saveItemId, 1);
    juce::StringArray emptyItems;
    for (juce::PopupMenu::MenuItemIterator it (empty.menu); it.next();)
        emptyItems.add (it.getItem().isSeparator ? "---" : it.getItem().text);
    EXPECT_EQ (emptyItems.joinIntoString ("|"), "Save Preset...");
}

TEST_F (PresetBarTest, ChangedDotFollowsMovesPastTheToleranceAtEachRepaint)
{
    openEditor();
    ASSERT_TRUE (manager().loadPreset (*manager().findPreset ("Vocal - Male Lead")));
    EXPECT_FALSE (dotAfterPaint());

    // The bar repaints itself at least every half second, so the dot follows within that.
    EXPECT_TRUE (bar().isTimerRunning());
    EXPECT_LE (bar().getTimerInterval(), 500);

    auto* q = processor->apvts.getParameter ("bandQ45");
    const float loaded = q->getValue();
    struct Step { float offset; bool dot; };
    for (const auto& s : { Step { 6.0e-4f, true }, Step { 4.0e-4f, false }, Step { 0.0f, false }, Step { -6.0e-4f, true } })
    {
        q->setValueNotifyingHost (loaded + s.offset);
        ASSERT_EQ (std::abs (q->getValue() - loaded) > PresetManager::kChangeTolerance, s.dot) << "Q grid moved the value";
        bar().timerCallback();
        EXPECT_EQ (dotAfterPaint(), s.dot) << s.offset;
    }

    // Drawn where it says, in the legend colour, right of the name.
    q->setValueNotifyingHost (loaded + 0.01f);
    const auto image = bar().createComponentSnapshot (bar().getLocalBounds());
    const auto centre = bar().getChangedDotBounds().getCentre().toInt();
    EXPECT_TRUE (coloursClose (image.getPixelAt (centre.x, centre.y), juce::Colour (0xff8c8d95), 40));
    EXPECT_GT ((float) centre.x, bar().menuArea.getCentreX());

    // No preset current: no dot whatever the sound.
    manager().currentName = {};
    EXPECT_FALSE (dotAfterPaint());
}
