// The layout as a pure function: the rectangle tables of the three display modes at 1280 x 720.

#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// One row of the table: a label for failure messages, a pointer to the EditorLayout member it
// checks, and that member's expected rectangle in knob-row mode and in overlay mode.
struct Expected
{
    const char* name;
    // A pointer to member, so one loop can read a different field per row through `.*`.
    R EditorLayout::* member;
    // knobRow is expected both with the list off and with it on (overlay off); overlay is checked
    // only with the list off.
    R knobRow, overlay;
};

// Rows with equal columns are header items that stay put across modes. The band panels shrink in
// overlay mode to a 7-pixel strip at y 703, still ending at 710 (525 + 185 = 703 + 7).
const Expected kTable[] = {
    { "preset bar", &EditorLayout::presetBar, { 976, 16, 244, 20 }, { 976, 16, 244, 20 } },
    { "mode control", &EditorLayout::modeControl, { 792, 16, 168, 20 }, { 792, 16, 168, 20 } },
    { "character area", &EditorLayout::character, { 652, 12, 308, 28 }, { 652, 12, 308, 28 } },
    { "ACTIVE", &EditorLayout::active, { 1061, 540, 16, 16 }, { 870, 690, 16, 16 } },
    { "ISO", &EditorLayout::iso, { 1010, 589, 119, 30 }, { 954, 686, 56, 24 } },
    { "RESET", &EditorLayout::reset, { 1010, 627, 119, 30 }, { 1018, 686, 72, 24 } },
    { "LIST", &EditorLayout::list, { 1010, 665, 119, 30 }, { 1098, 686, 40, 24 } },
    { "MIX title", &EditorLayout::mixTitle, { 177, 555, 68, 12 }, { 64, 692, 30, 12 } },
    { "MIX knob", &EditorLayout::mixKnob, { 179, 567, 64, 64 }, { 96, 683, 30, 30 } },
    { "MIX value", &EditorLayout::mixValue, { 177, 631, 68, 12 }, { 130, 692, 40, 12 } },
    { "A/B", &EditorLayout::abSwitch, { 184, 659, 54, 18 }, { 182, 689, 54, 18 } },
    { "OVERLAY", &EditorLayout::overlay, { 1151, 689, 18, 18 }, { 1154, 689, 18, 18 } },
    { "UI SCALE", &EditorLayout::uiScale, { 1172, 689, 18, 18 }, { 1176, 689, 18, 18 } },
    { "HELP", &EditorLayout::help, { 1193, 689, 18, 18 }, { 1198, 689, 18, 18 } },
    { "band panels", &EditorLayout::bandPanel, { 380, 525, 504, 185 }, { 380, 703, 504, 7 } },
    { "tutorial", &EditorLayout::tutorial, { 0, 0, 1280, 720 }, { 0, 0, 1280, 720 } },
};

// Every layout here is computed at a fixed 1280 x 720; the three flags go in the order list,
// overlay, strip, and strip defaults to on.
EditorLayout layoutFor (bool list, bool overlay, bool strip = true)
{
    return EditorLayout::compute ({ list, overlay, strip }, 1280, 720);
}
} // namespace

// Each table row is checked three times: knob row with the list off and on, then overlay with the
// list off.
TEST (EditorLayout, EveryChildAtItsRectangleInKnobListAndOverlayModes)
{
    for (const auto& row : kTable)
    {
        // The list flag must not move any rectangle in the table.
        for (const auto list : { false, true })
            EXPECT_EQ (layoutFor (list, false).*(row.member), row.knobRow) << row.name << (list ? " (list)" : "");

        EXPECT_EQ (layoutFor (false, true).*(row.member), row.overlay) << row.name << " (overlay)";
    }

    const auto knobRow = layoutFor (false, false);
    const auto overlay = layoutFor (false, true);
    // The graph keeps x 78 and width 1124 (78 + 1124 + 78 = 1280). In overlay it gains 178 pixels
    // of height, 421 to 599, which is what the band panels lose (185 to 7).
    EXPECT_EQ (knobRow.graphArea, juce::Rectangle<float> (78, 65, 1124, 421));
    EXPECT_EQ (overlay.graphArea, juce::Rectangle<float> (78, 65, 1124, 599));
    EXPECT_EQ (knobRow.viewSwitch, R (886, 690, 18, 18));
    // The vela band panel is only checked in overlay mode, the one mode the visibility test shows
    // it in.
    EXPECT_EQ (overlay.velaBandPanel, R (457, 514, 366, 126));

    // Knob-row columns step by 132 with width 108, leaving 24-pixel gaps. Overlay titles step by
    // 90 with width 80, and each 64-pixel knob sits 8 pixels right of its title ((80 - 64) / 2 =
    // 8, so 465 becomes 473).
    const int rowX[] = { 388, 520, 652, 784 };
    const int overlayTitleX[] = { 465, 555, 645, 735 };
    const int overlayKnobX[] = { 473, 563, 653, 743 };

    for (size_t i = 0; i < 4; ++i)
    {
        // Title rows 548 to 562, knob rows 563 to 671, values from 672: stacked one pixel apart.
        EXPECT_EQ (knobRow.knobTitles[i], R (rowX[i], 548, 108, 14)) << i;
        EXPECT_EQ (knobRow.knobs[i], R (rowX[i], 563, 108, 108)) << i;
        EXPECT_EQ (knobRow.knobValues[i], R (rowX[i], 672, 108, 14)) << i;
        EXPECT_EQ (overlay.knobTitles[i], R (overlayTitleX[i], 530, 80, 14)) << i;
        EXPECT_EQ (overlay.knobs[i], R (overlayKnobX[i], 545, 64, 64)) << i;
        EXPECT_EQ (overlay.knobValues[i], R (overlayTitleX[i], 610, 80, 14)) << i;
    }
}

// Each case gives the three input flags, then the expected visibility of the band knobs, band
// list, band strip, view switch and vela panel.
TEST (EditorLayout, VisibilityFollowsTheThreeFlags)
{
    struct Case
    {
        bool list, overlay, strip;
        bool knobs, bandList, bandStrip, viewSwitch, velaPanel;
    };

    // With the list off, the band knobs show. With the list on and overlay off, the strip flag
    // picks strip or list, and the view switch shows. Overlay adds the vela panel and never shows
    // the view switch.
    const Case cases[] = {
        { false, false, true, true, false, false, false, false },
        { true, false, true, false, false, true, true, false },
        { true, false, false, false, true, false, true, false },
        { false, true, true, true, false, false, false, true },
        // Tab in overlay mode: the panel shows in the thin band below the graph, no view switch.
        { true, true, false, false, true, false, false, true },
    };

    for (const auto& c : cases)
    {
        const auto l = layoutFor (c.list, c.overlay, c.strip);
        SCOPED_TRACE (testing::Message() << "list " << c.list << " overlay " << c.overlay << " strip " << c.strip);
        EXPECT_EQ (l.bandKnobsVisible, c.knobs);
        EXPECT_EQ (l.bandListVisible, c.bandList);
        EXPECT_EQ (l.bandStripVisible, c.bandStrip);
        EXPECT_EQ (l.viewSwitchVisible, c.viewSwitch);
        EXPECT_EQ (l.velaBandPanelVisible, c.velaPanel);
    }

    // List plus overlay, with strip left at its default, still gives the 7-pixel band panel of the
    // overlay table row.
    EXPECT_EQ (layoutFor (true, true).bandPanel.getHeight(), 7);
}

// Sizes run from nothing at all to a full width with only 100 pixels of height, so the fixed
// header and panels can outgrow the window.
TEST (EditorLayout, DegenerateSizesGiveNoNegativeGraph)
{
    const std::pair<int, int> sizes[] = { { 0, 0 }, { 96, 40 }, { 200, 53 }, { 1280, 100 } };

    for (const auto& [w, h] : sizes)
        for (const auto overlay : { false, true })
        {
            const auto g = EditorLayout::compute ({ false, overlay, true }, w, h).graphArea;
            EXPECT_GE (g.getWidth(), 0.0f) << w << "x" << h;
            EXPECT_GE (g.getHeight(), 0.0f) << w << "x" << h;
            // compute and graphAreaFor must agree, so the graph rectangle can be had without
            // computing the whole layout.
            EXPECT_EQ (g, EditorLayout::graphAreaFor (overlay, w, h));
        }
}

// The header holds the sound's character in every display mode: above the graph, clear of the
// title and the preset bar, the mode control inside its area.
TEST (EditorLayout, TheCharacterControlsSitInTheHeaderClearOfEverything)
{
    // All four combinations of list and overlay, with strip at its default.
    for (const auto list : { false, true })
        for (const auto overlay : { false, true })
        {
            const auto l = layoutFor (list, overlay);
            SCOPED_TRACE (juce::String (list ? "list " : "") + (overlay ? "overlay" : "knobs"));
            EXPECT_TRUE (l.character.contains (l.modeControl));
            EXPECT_FALSE (l.character.intersects (l.presetBar));
            // graphArea is float, so its top is cast to int for the comparison with the header's
            // bottom (65 at 1280 x 720).
            EXPECT_LE (l.character.getBottom(), (int) l.graphArea.getY());
            // At 1280 x 720 the character area starts at x 652, well past this 200-pixel bound.
            EXPECT_GE (l.character.getX(), 200); // right of the header's title
        }
}
