// Where the tutorial's card goes and how tall it is, measured with the font its text is drawn in.

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "editor/guidance/TutorialOverlay.h"
#include "plugin/LucentWeaverProcessor.h"
#include "style/WeaverLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
using Overlay = TutorialOverlay;

// Each case has a 380-wide card, and the expected bounds trace the placement. For "centred under",
// the target's centre x is 600, so x = 600 - 190 = 410, and y is the target's bottom 150 + 14 =
// 164. Near an edge, x is held to a 12 px margin: -170 becomes 12 on the left, and 1070 becomes
// 1280 - 12 - 380 = 888 on the right. When there is no room below, the card goes 14 px above the
// target: 600 - 14 - 162 = 424. Anything higher than 12 is pulled down to 12.
TEST (TutorialCardLayout, TheCardGoesUnderItsSpotlightOrAboveAndStaysInsideTheMargins)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> target;
        int width, height, cardHeight;
        juce::Rectangle<int> expected;
    };

    // The two "fits" cases differ only in overlay height. A card placed under the target ends at
    // 154 + 162 = 316, which fits at height 331 but not at 327.
    const Case cases[] = {
        { "centred under", { 500, 100, 200, 50 }, 1280, 720, 162, { 410, 164, 380, 162 } },
        { "near the left edge", { 0, 100, 40, 40 }, 1280, 720, 162, { 12, 154, 380, 162 } },
        { "the card follows its spotlight", { 384, 0, 20, 20 }, 1280, 720, 162, { 204, 34, 380, 162 } },
        { "near the right edge", { 1250, 100, 20, 20 }, 1280, 720, 162, { 888, 134, 380, 162 } },
        { "near the bottom: above", { 600, 600, 40, 40 }, 1280, 720, 162, { 430, 424, 380, 162 } },
        { "tall spotlight: never above 12", { 600, 20, 40, 640 }, 1280, 720, 162, { 430, 12, 380, 162 } },
        { "narrow overlay: the right limit is 13", { 300, 100, 40, 40 }, 300, 720, 162, { 13, 154, 380, 162 } },
        { "just fits under", { 600, 100, 40, 40 }, 1280, 331, 162, { 430, 154, 380, 162 } },
        { "one pixel short: above", { 600, 100, 40, 40 }, 1280, 327, 162, { 430, 12, 380, 162 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Overlay::cardBoundsFor (c.target, c.width, c.height, c.cardHeight), c.expected) << c.what;
}

// Greedy word wrap at single spaces with the body font, as a reader of the card sees the lines.
int linesFor (const juce::String& text, const juce::Font& font, float width)
{
    // The list starts with one empty line, so empty text still counts as one line.
    juce::StringArray lines { "" };

    for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
    {
        auto& line = lines.getReference (lines.size() - 1);
        const auto candidate = line.isEmpty() ? word : line + " " + word;

        // A word is only pushed to a new line when the current line already holds something. A
        // single word wider than the limit therefore stays on its own line and overflows it.
        if (line.isNotEmpty() && font.getStringWidthFloat (candidate) > width)
            lines.add (word);
        else
            line = candidate;
    }

    return lines.size();
}

TEST (TutorialCardLayout, EveryStepsTextFitsItsCardAtFullWidth)
{
    LucentWeaverProcessor processor;
    LucentWeaverEditor::Environment env;
    env.autoStartTutorial = false;
    LucentWeaverEditor editor (processor, env);
    const auto font = WeaverLookAndFeel::getValueFont (12.5f);
    // ceil(1.3 * 12.5) = ceil(16.25) = 17 px per line.
    const auto lineHeight = (int) std::ceil (1.3 * 12.5);

    // Without text sizing, the card height is 162 whatever the text.
    EXPECT_EQ (Overlay::cardHeightFor ("anything", false), 162);

    for (int i = 0; i < EditorTestAccess (editor).tutorial().getNumSteps(); ++i)
    {
        const auto& text = EditorTestAccess (editor).tutorial().getStep (i).text;
        const auto lines = linesFor (text, font, 352.0f);
        const auto height = Overlay::cardHeightFor (text, true);
        // The card is 94 px plus one line height per wrapped line. For example, 3 lines give 17 *
        // 3 + 94 = 145.
        EXPECT_EQ (height, lineHeight * lines + 94) << "step " << i + 1;

        // The drawn paragraph has the lines the card was sized for and stays inside the body.
        const auto glyphs = Overlay::layOutText (text, { 0.0f, 0.0f });
        std::set<float> baselines;

        for (const auto& glyph : glyphs)
            baselines.insert (glyph.getBaselineY());

        EXPECT_EQ ((int) baselines.size(), lines) << "step " << i + 1;
        // The body is the card height less the fixed 94. The 352 px width is 28 less than the 380
        // card width.
        EXPECT_LE (glyphs.getBoundingBox (0, -1, false).getBottom(), (float) (height - 94)) << "step " << i + 1;
        EXPECT_LE (glyphs.getBoundingBox (0, -1, false).getRight(), 352.0f) << "step " << i + 1;
        EXPECT_LE (lines, 8) << "step " << i + 1;
    }
}
} // namespace
