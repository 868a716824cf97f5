// The Quick Start card: its layout with the fonts it draws with, what it paints, and which press
// closes which card.

#include "tests/editor/EditorTestAccess.h"
#include "editor/guidance/QuickStartCard.h"
#include "style/WeaverLookAndFeel.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class QuickStartCardEditor : public EditorFixture
{
protected:
    // Skipping before the base setup means no editor fixture is built on a machine without a
    // display; GTEST_SKIP returns from SetUp, so the test body never runs.
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }
};
} // namespace

TEST (QuickStartCardLayout, EveryTextFitsItsCellAndTheRowsEndAboveTheFooter)
{
    const juce::Rectangle<int> editor (0, 0, 1280, 720);
    const auto card = QuickStartCard::cardBounds (editor);
    // The card is centred in the editor: (1280 - 480) / 2 = 400 across and (720 - 612) / 2 = 54
    // down.
    EXPECT_EQ (card, juce::Rectangle<int> (400, 54, 480, 612));

    const auto p = QuickStartCard::layout (editor);
    const auto rowFont = WeaverLookAndFeel::getValueFont (12.5f);
    // row walks every row of every section in order, matching the single flat order of
    // gestureCells and actionCells.
    size_t row = 0, rows = 0;

    for (const auto& s : QuickStartCard::sections())
        rows += s.rows.size();

    ASSERT_EQ (QuickStartCard::sections().size(), 4u);
    ASSERT_EQ (rows, 19u);
    ASSERT_EQ (p.gestureCells.size(), rows);

    // Measured with the font the card draws with: a text wider than its cell would be cut.
    for (const auto& s : QuickStartCard::sections())
        for (const auto& r : s.rows)
        {
            EXPECT_LE (rowFont.getStringWidthFloat (r.gesture), p.gestureCells[row].getWidth()) << r.gesture;
            EXPECT_LE (rowFont.getStringWidthFloat (r.action), p.actionCells[row].getWidth()) << r.action;
            // The gesture cell must end strictly before its action cell starts, so the two columns
            // never touch.
            EXPECT_LT (p.gestureCells[row].getRight(), p.actionCells[row].getX()) << r.gesture;
            EXPECT_TRUE (card.toFloat().contains (p.actionCells[row])) << r.action;
            ++row;
        }

    // Only the last action cell is checked against the footer; the rows run downward, so it is the
    // lowest one.
    EXPECT_LE (p.actionCells.back().getBottom(), p.footer.getY());
    // Letters get one space between them and the gap between words becomes three: "D", then three
    // spaces, then "L".
    EXPECT_EQ (QuickStartCard::letterSpaced ("BAND LIST"), "B A N D   L I S T");
}

TEST (QuickStartCardLayout, TheCachedCardLooksAsTheCardDrawnDirectly)
{
    const juce::Rectangle<int> editor (0, 0, 1280, 720);
    WeaverLookAndFeel lookAndFeel;

    // Each scale gives a different pixel density, so the cached image is compared at 1280x720,
    // 1920x1080 and 2560x1440.
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        // A fresh Painter is made for each render, so the cached path starts with no stored image.
        const auto render = [&] (bool cached)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.fillAll (juce::Colour (0xff303438));
            QuickStartCard::Painter painter;

            if (cached)
                painter.paint (g, editor, lookAndFeel);
            else
                QuickStartCard::paint (g, editor, lookAndFeel);

            return image;
        };

        const auto direct = render (false), blitted = render (true);
        int worst = 0;

        // Every third pixel in each direction is sampled, and the largest difference on any colour
        // channel is kept.
        for (int y = 0; y < direct.getHeight(); y += 3)
            for (int x = 0; x < direct.getWidth(); x += 3)
            {
                const auto a = direct.getPixelAt (x, y), b = blitted.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }

        // Caching may shift a channel by at most 3 out of 255.
        EXPECT_LE (worst, 3) << "scale " << scale;
    }
}

TEST_F (QuickStartCardEditor, PaintsOverTheDimmedEditorAndTheNextPressOnlyClosesIt)
{
    setParameter ("band40", 6.0f);
    openEditor();
    // Clearing after openEditor leaves only the presses below to be counted as value changes.
    recorder.events.clear();

    const auto plain = snapshot();
    EditorTestAccess (*editor).guidance().setQuickStartVisible (true);
    const auto shown = snapshot();

    // Outside the card everything lies under the near-black dimming; inside, the card's body.
    const auto corner = shown.getPixelAt (20, 700);
    // The expected corner is the near-black dimming at alpha 0xe8 out of 255 laid over the plain
    // pixel, within 3 per channel.
    EXPECT_TRUE (coloursClose (corner, juce::Colour (0xff060608).interpolatedWith (plain.getPixelAt (20, 700), 1.0f - 0xe8 / 255.0f), 3));
    const juce::Point<int> inCardBesideTheRows (860, 300);
    // This point is dark under the card body, yet differs from the plain editor, so the card
    // really painted there.
    EXPECT_LT (shown.getPixelAt (inCardBesideTheRows.x, inCardBesideTheRows.y).getBrightness(), 0.12f);
    EXPECT_NE (shown.getPixelAt (inCardBesideTheRows.x, inCardBesideTheRows.y),
               plain.getPixelAt (inCardBesideTheRows.x, inCardBesideTheRows.y));

    // A press on the graph, even on a shaped band, closes the card and does nothing else.
    const juce::Point<int> onGraph (640, 250);
    // The cards layer takes the hit, so the press cannot reach a band under it.
    auto* hit = editor->getComponentAt (onGraph);
    ASSERT_EQ (hit, &EditorTestAccess (*editor).cards());
    Mouse::press (*hit, onGraph.toFloat());
    EXPECT_FALSE (EditorTestAccess (*editor).isQuickStartVisible());
    EXPECT_EQ (recorder.countValues(), 0);
    // Once closed, the point hits the editor again, so later presses go through.
    EXPECT_EQ (editor->getComponentAt (onGraph), editor.get());

    // With the about card over it, one press closes the about card only.
    EditorTestAccess (*editor).guidance().setQuickStartVisible (true);
    // With both cards up, each press closes only the top one: first About, then Quick Start, and
    // band40 keeps its 6.
    EditorTestAccess (*editor).setAboutVisible (true);
    Mouse::press (EditorTestAccess (*editor).cards(), onGraph.toFloat());
    EXPECT_FALSE (EditorTestAccess (*editor).isAboutVisible());
    EXPECT_TRUE (EditorTestAccess (*editor).isQuickStartVisible());
    EXPECT_TRUE (EditorTestAccess (*editor).cards().isVisible());
    Mouse::press (EditorTestAccess (*editor).cards(), onGraph.toFloat());
    EXPECT_FALSE (EditorTestAccess (*editor).cards().isPaintedCardOpen());
    EXPECT_FLOAT_EQ (realValue ("band40"), 6.0f);
}
