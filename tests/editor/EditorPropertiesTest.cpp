// Stored UI properties come from sessions and hand-edited state: well-formed values restore,
// anything else falls back to the default.

#include "editor/EditorProperties.h"
#include "editor/LucentWeaverEditor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Builds a "PARAMETERS" tree holding one property, set without an undo manager, as a stored state
// block would carry it.
juce::ValueTree treeWith (const juce::Identifier& id, const juce::var& value)
{
    juce::ValueTree t ("PARAMETERS");
    t.setProperty (id, value, nullptr);
    return t;
}
} // namespace

// Finite numbers and numeric strings are clamped to 0.5..2.5 ("1e300" parses finite, so it becomes
// 2.5). NaN, infinities, text, trailing junk, the empty string and a void var all give 1.0.
TEST (EditorProperties, GuiScaleAcceptsFiniteNumbersOnlyAndClamps)
{
    struct Case
    {
        juce::var stored;
        float expected;
    };

    const Case cases[] = {
        { 1.5, 1.5f },         { "1.25", 1.25f },     { 3.0, 2.5f },   { 0.3, 0.5f },  { -2.0, 0.5f },
        { "1e300", 2.5f },     { "nan", 1.0f },       { "inf", 1.0f }, { "-inf", 1.0f },
        { std::numeric_limits<double>::quiet_NaN(), 1.0f }, { std::numeric_limits<double>::infinity(), 1.0f },
        { "abc", 1.0f },       { "1.5x", 1.0f },      { "", 1.0f },    { juce::var(), 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (EditorProperties::readGuiScale (treeWith (StateProperties::guiScale, c.stored)), c.expected)
            << c.stored.toString();

    // A missing property reads as the default 1.0.
    EXPECT_FLOAT_EQ (EditorProperties::readGuiScale (juce::ValueTree ("PARAMETERS")), 1.0f);
}

// Bools, 1 and 0 as numbers or strings, and "true" or "false" in any case read as themselves.
// "yes" returns whichever fallback is given; 2 and "0.5" are only checked where the fallback
// equals the expected result.
TEST (EditorProperties, BoolsReadTheFormsStateBlocksCarry)
{
    struct Case
    {
        juce::var stored;
        bool fallback, expected;
    };

    const Case cases[] = {
        { true, false, true }, { false, true, false }, { 1, false, true }, { 0, true, false },
        { "1", false, true },  { "0", true, false },   { "true", false, true }, { "FALSE", true, false },
        { "yes", true, true }, { "yes", false, false }, { 2, true, true },     { "0.5", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorProperties::readBool (treeWith ("p", c.stored), "p", c.fallback), c.expected)
            << c.stored.toString() << " fallback " << c.fallback;

    // A missing property returns the fallback.
    EXPECT_TRUE (EditorProperties::readBool (juce::ValueTree ("PARAMETERS"), "p", true));
}

// Each menu has six items whose text is the item ID minus the offset, followed by "%". An item is
// ticked when the scale lies within one percent of it: 1.255 ticks 125 (0.4% off), while 1.3 and
// 2.5 tick nothing.
TEST (EditorScaleMenu, TicksTheItemWithinOnePercent)
{
    struct Case
    {
        float scale;
        // 0 is what `ticked` keeps when no item is ticked.
        int ticked; // 0: none
    };

    const Case cases[] = { { 1.0f, 100 }, { 1.255f, 125 }, { 1.3f, 0 }, { 0.75f, 75 }, { 2.0f, 200 }, { 2.5f, 0 } };

    for (const auto& c : cases)
        for (const auto offset : { 0, 1000 })
        {
            int ticked = 0, count = 0;
            const auto menu = LucentWeaverEditor::createScaleMenu (c.scale, offset);

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                ++count;
                EXPECT_EQ (item.text, juce::String (item.itemID - offset) + "%");

                if (item.isTicked)
                    ticked = item.itemID - offset;
            }

            EXPECT_EQ (count, 6);
            EXPECT_EQ (ticked, c.ticked) << "scale " << c.scale << " offset " << offset;
        }
}
