// The editor's background: layout, colours at known points at 1x and 2x, and its two caches.

#include "editor/EditorBackgroundPainter.h"
#include "tests/editor/LookAndFeelTestSupport.h"

using namespace paintprobe;

// Checks the block layout for five editor sizes, both with and without overlay. In the 1280 x 720
// normal case, 48 px plates on each side leave a 1184 px faceplate. The header is 53 px high and
// the graph 445 px, so the graph ends at 498 and the control block runs from 503 to the bottom
// (217 px). In overlay mode the graph grows to 623 px, ending at 676, and the control block is cut
// to 39 px. When height runs out, the header is clipped to the window first, then the graph, and
// the control block drops to zero height at the bottom edge.
TEST (EditorBackgroundLayout, BlocksForTheUsualSizesAndModes)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> bounds;
        bool overlay;
        juce::Rectangle<int> header, graph, control;
    } cases[] = {
        { "1280 x 720 normal", { 0, 0, 1280, 720 }, false, { 48, 0, 1184, 53 }, { 48, 53, 1184, 445 }, { 48, 503, 1184, 217 } },
        { "1280 x 720 overlay", { 0, 0, 1280, 720 }, true, { 48, 0, 1184, 53 }, { 48, 53, 1184, 623 }, { 48, 681, 1184, 39 } },
        { "shorter than the header", { 0, 0, 1280, 40 }, false, { 48, 0, 1184, 40 }, { 48, 40, 1184, 0 }, { 48, 40, 1184, 0 } },
        { "no room below the graph", { 0, 0, 800, 500 }, false, { 48, 0, 704, 53 }, { 48, 53, 704, 445 }, { 48, 500, 704, 0 } },
        { "plates only", { 0, 0, 96, 300 }, false, { 48, 0, 0, 53 }, { 48, 53, 0, 247 }, { 48, 300, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // The third argument is the editor height, passed here as the bounds' own height so each
        // case is self-consistent.
        const auto layout = EditorBackgroundLayout::compute (c.bounds, c.overlay, c.bounds.getHeight());
        EXPECT_EQ (layout.header, c.header) << c.what;
        EXPECT_EQ (layout.graphBlock, c.graph) << c.what;
        EXPECT_EQ (layout.controlBlock, c.control) << c.what;
        // Whatever the width, left plate, faceplate and right plate must tile the bounds with no
        // gap or overlap.
        EXPECT_EQ (layout.leftPlate.getRight(), layout.faceplate.getX()) << c.what;
        EXPECT_EQ (layout.faceplate.getRight(), layout.rightPlate.getX()) << c.what;
        EXPECT_EQ (layout.rightPlate.getRight(), c.bounds.getRight()) << c.what;
    }

    // At 60 px the left plate keeps its full 48 px, the right plate gets the remaining 12, and the
    // faceplate collapses to zero.
    const auto narrow = EditorBackgroundLayout::compute ({ 0, 0, 60, 100 }, false, 100);
    EXPECT_EQ (narrow.leftPlate.getWidth(), 48);
    EXPECT_EQ (narrow.rightPlate.getWidth(), 12);
    EXPECT_EQ (narrow.faceplate.getWidth(), 0);
}

TEST (EditorBackgroundLayout, ControlPanelsOfTheDefaultEditor)
{
    // Default control block: 14 px side margins, a 6 px top and bottom inset and 10 px gaps
    // between panels, so 14 + 298 + 10 + 540 + 10 + 298 + 14 = 1184, and height 217 - 12 = 205.
    const auto panels = ControlPanelLayout::compute ({ 48, 503, 1184, 217 });
    EXPECT_EQ (panels.program, juce::Rectangle<int> (62, 509, 298, 205));
    EXPECT_EQ (panels.band, juce::Rectangle<int> (370, 509, 540, 205));
    EXPECT_EQ (panels.master, juce::Rectangle<int> (920, 509, 298, 205));

    // A block too small for the margins collapses the side panels to zero width and the band panel
    // to zero height.
    const auto cramped = ControlPanelLayout::compute ({ 0, 0, 300, 10 });
    EXPECT_EQ (cramped.program.getWidth(), 0);
    EXPECT_EQ (cramped.master.getWidth(), 0);
    EXPECT_EQ (cramped.band.getHeight(), 0);
}

namespace
{
// Paints a background into a magenta image and records every call of the graph callback.
class BackgroundPaintTest : public PaintTest
{
protected:
    EditorBackgroundPainter painter;
    // Area handed to the most recent graph callback; compared against the layout's graph block.
    juce::Rectangle<int> graphPainted;
    // Counts graph callbacks so clipping tests can see whether the graph block was skipped.
    int graphCalls = 0;

    EditorBackgroundContext context (juce::Rectangle<int> bounds, bool overlay = false)
    {
        // The toggle rectangle (620, 560, 40, 20) is the one the active-caption test measures
        // against.
        return { bounds, bounds.getHeight(), overlay, { 620, 560, 40, 20 }, lookAndFeel };
    }

    // Paints at a pixel scale, optionally clipped to a region in editor coordinates.
    juce::Image paint (juce::Rectangle<int> bounds, float scale, bool overlay = false,
                       juce::Rectangle<int> clip = {})
    {
        // Magenta is never a palette colour, so any pixel still magenta was not painted.
        auto image = canvas (juce::roundToInt ((float) bounds.getWidth() * scale),
                             juce::roundToInt ((float) bounds.getHeight() * scale), juce::Colours::magenta);
        juce::Graphics g (image);
        // Scaling the context stands in for the device scale; the cache tests show the painter
        // reading it from here.
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        // The callback draws nothing; it only records which area the painter assigned to the
        // graph.
        painter.paint (g, context (bounds, overlay), [this] (juce::Graphics&, juce::Rectangle<int> area)
                       {
                           graphPainted = area;
                           ++graphCalls;
                       });
        return image;
    }
};

// A point of the editor, read from an image painted at `scale`.
juce::Colour at (const juce::Image& image, float scale, int x, int y)
{
    // Samples the centre of editor pixel (x, y); at scale 1.5, x = 47 reads device column
    // floor(47.5 * 1.5) = 71.
    return image.getPixelAt ((int) std::floor (((float) x + 0.5f) * scale), (int) std::floor (((float) y + 0.5f) * scale));
}
} // namespace

TEST_F (BackgroundPaintTest, ColoursAtKnownPointsMatchThePalette)
{
    const juce::Rectangle<int> bounds (0, 0, 1280, 720);
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Each scale starts from empty caches, so the colours come from a cold paint.
        painter.invalidate();
        const auto image = paint (bounds, scale);

        // Header fill, away from the title and the subtitle.
        EXPECT_TRUE (colourNear (at (image, scale, 640, 20), lookAndFeel.shade1, 1));
        // The top row of the header carries a 5 % white highlight over shade1.
        EXPECT_TRUE (colourNear (at (image, scale, 640, 0), over (lookAndFeel.shade1, juce::Colours::white.withAlpha (0.05f)), 1));

        // Seams at both edges of the faceplate.
        for (const int x : { 47, 48, 1231, 1232 })
            EXPECT_EQ (at (image, scale, x, 300), juce::Colour (0xff050608)) << "seam column " << x;

        // Panel outlines: white at 0.09 over the faceplate; inside them, the faint fill.
        const auto faceplate = lookAndFeel.faceplate;
        // These are the program panel's left edge (62), the band panel's left edge (370), the
        // master panel's right edge (920 + 298 - 1 = 1217) and the band panel's top edge (509);
        // tolerance 7 absorbs the faceplate grain.
        for (const auto p : { juce::Point<int> (62, 600), { 370, 600 }, { 1217, 600 }, { 640, 509 } })
            EXPECT_TRUE (colourNear (at (image, scale, p.x, p.y), over (faceplate, juce::Colours::white.withAlpha (0.09f)), 7))
                << "outline at " << p.toString();
        // x = 200 lies inside the program panel, away from its outline.
        EXPECT_TRUE (colourNear (at (image, scale, 200, 600), over (faceplate, juce::Colours::white.withAlpha (0.018f)), 7));

        // The faceplate shows between the header and the panels; the plates are opaque.
        EXPECT_TRUE (colourNear (at (image, scale, 365, 600), faceplate, 7));
        EXPECT_EQ (at (image, scale, 10, 300).getAlpha(), 255);
        EXPECT_NE (at (image, scale, 10, 300), juce::Colours::magenta);

        // The header's bottom rule, at full strength away from its ends.
        EXPECT_TRUE (colourNear (at (image, scale, 640, 52), over (lookAndFeel.shade1, juce::Colours::white.withAlpha (0.09f)), 1));
    }
}

TEST_F (BackgroundPaintTest, HeaderShowsTitleAndSubtitle)
{
    const auto image = paint ({ 0, 0, 1280, 720 }, 1.0f);
    // The crop stays 3 px inside the header so the seams and the bottom rule do not count as ink;
    // ink offsets are relative to the crop, hence the + 51.
    const auto header = image.getClippedImage ({ 51, 2, 1178, 48 });
    const auto ink = inkBounds (header, lookAndFeel.shade1, 40);
    ASSERT_TRUE (ink.any());
    EXPECT_NEAR (ink.left + 51, 66, 3) << "the title starts 18 px into the faceplate";
    EXPECT_NEAR (ink.right + 51, 1214, 3) << "the subtitle ends 18 px before its right edge";

    // The title is light silkscreen; the subtitle dim text.
    float brightest = 0.0f;
    // Row 26 runs through the title glyphs; columns 66 to 199 cover its start.
    for (int x = 66; x < 200; ++x)
        brightest = juce::jmax (brightest, luminance (image.getPixelAt (x, 26)));
    EXPECT_GT (brightest, 0.7f);
}

TEST_F (BackgroundPaintTest, CachesAreBuiltOnceAndFollowTheDeviceScale)
{
    const juce::Rectangle<int> bounds (0, 0, 1280, 720);
    paint (bounds, 1.0f);
    ASSERT_TRUE (painter.getPlateCache().valid);
    ASSERT_TRUE (painter.getTitleCache().valid);
    EXPECT_EQ (painter.getPlateCache().faceplate.getWidth(), 1184);
    EXPECT_EQ (painter.getTitleCache().image.getWidth(), 2 * 1184) << "the title renders at twice the device scale";
    // Pixel data pointers identify the cached images, so an unchanged pointer means no rebuild.
    const auto* plateData = painter.getPlateCache().leftPlate.getPixelData();
    const auto* titleData = painter.getTitleCache().image.getPixelData();

    const auto warm = paint (bounds, 1.0f);
    EXPECT_EQ (painter.getPlateCache().leftPlate.getPixelData(), plateData) << "a warm paint rebuilt the plates";
    EXPECT_EQ (painter.getTitleCache().image.getPixelData(), titleData) << "a warm paint rebuilt the title";

    // A new display scale rebuilds both without any invalidation.
    paint (bounds, 2.0f);
    EXPECT_FLOAT_EQ (painter.getPlateCache().scale, 2.0f);
    EXPECT_EQ (painter.getPlateCache().faceplate.getWidth(), 2 * 1184);
    // The title cache sits at twice the device scale, so device scale 2 gives 4.
    EXPECT_FLOAT_EQ (painter.getTitleCache().scale, 4.0f);

    // A cold paint looks exactly like a warm one.
    paint (bounds, 1.0f);
    // Painting at 1x first puts the caches back at scale 1, so the invalidated paint differs from
    // `warm` only by being cold.
    painter.invalidate();
    EXPECT_FALSE (painter.getPlateCache().valid);
    EXPECT_TRUE (sameImage (paint (bounds, 1.0f), warm));
}

TEST_F (BackgroundPaintTest, TitleFollowsAHeaderThatMoves)
{
    paint ({ 0, 0, 1280, 720 }, 1.0f);
    paint ({ 0, 0, 1000, 600 }, 1.0f);
    // With width 1000 the faceplate and header are 1000 - 96 = 904 px wide, and the title cache
    // follows without invalidation.
    EXPECT_EQ (painter.getTitleCache().rect, juce::Rectangle<int> (48, 0, 904, 53));
    EXPECT_EQ (painter.getTitleCache().image.getWidth(), 2 * 904);
}

TEST_F (BackgroundPaintTest, NarrowEditorPaintsPanelsDirectlyAndRetries)
{
    // At 96 px wide the faceplate has no pixels, so the plate cache stays invalid and the next
    // paint tries again; every column must still be painted.
    const auto image = paint ({ 0, 0, 96, 200 }, 1.0f);
    EXPECT_FALSE (painter.getPlateCache().valid) << "a panel without pixels must not leave a valid cache";
    for (int x = 0; x < 96; x += 8)
        EXPECT_NE (image.getPixelAt (x, 100), juce::Colours::magenta) << "unpainted column " << x;
    EXPECT_EQ (image.getPixelAt (47, 100), juce::Colour (0xff050608));
}

TEST_F (BackgroundPaintTest, BlocksOutsideTheClipAreSkipped)
{
    const juce::Rectangle<int> bounds (0, 0, 1280, 720);
    paint (bounds, 1.0f);
    // The first paint hands the callback exactly the graph block from the 1280 x 720 layout.
    EXPECT_EQ (graphCalls, 1);
    EXPECT_EQ (graphPainted, juce::Rectangle<int> (48, 53, 1184, 445));

    // A repaint of the header strip only leaves the graph alone.
    paint (bounds, 1.0f, false, { 48, 0, 1184, 53 });
    // Clipped to the header, the paint makes no new graph callback.
    EXPECT_EQ (graphCalls, 1);

    // A window shorter than the header has no graph or control block.
    const auto shortImage = paint ({ 0, 0, 1280, 40 }, 1.0f);
    // A 40 px window leaves the graph block with zero height, so it is not painted either.
    EXPECT_EQ (graphCalls, 1);
    // y = 30 lies inside the 40 px header, which must still be filled.
    EXPECT_TRUE (colourNear (shortImage.getPixelAt (640, 30), lookAndFeel.shade1, 1));
}

TEST_F (BackgroundPaintTest, OverlayModeDrawsARuleInsteadOfPanels)
{
    const auto image = paint ({ 0, 0, 1280, 720 }, 1.0f, true);
    const auto rule = over (lookAndFeel.faceplate, juce::Colours::white.withAlpha (0.09f));
    for (const int x : { 60, 640, 1219 })
        EXPECT_TRUE (colourNear (image.getPixelAt (x, 676), rule, 7)) << x;
    EXPECT_TRUE (colourNear (image.getPixelAt (1225, 676), lookAndFeel.faceplate, 7)) << "rule runs past x = 1220";
    // Row 700 is inside the overlay control block, where only the faceplate shows.
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 700), lookAndFeel.faceplate, 7)) << "panel drawn in overlay mode";
}

TEST_F (BackgroundPaintTest, ActiveCaptionSitsUnderTheToggle)
{
    // Toggle at (620, 560, 40, 20): caption centred in (610, 585, 60, 12).
    const auto image = paint ({ 0, 0, 1280, 720 }, 1.0f);
    // The crop (600..680, 582..600) contains the caption rectangle (610, 585, 60, 12), whose
    // centre is x = 640 and whose bottom is 597.
    const auto ink = inkBounds (image.getClippedImage ({ 600, 582, 80, 18 }), lookAndFeel.faceplate, 30);
    ASSERT_TRUE (ink.any());
    EXPECT_NEAR (600 + (ink.left + ink.right) / 2, 640, 2);
    EXPECT_GE (582 + ink.top, 585);
    EXPECT_LE (582 + ink.bottom, 597);
}

TEST_F (BackgroundPaintTest, CachedImagesIgnoreTheColourLeftInTheContext)
{
    // JUCE draws images with the current colour's alpha: whatever the caller last set must not
    // make the plates or the title translucent.
    const juce::Rectangle<int> bounds (0, 0, 400, 300);
    // The reference paint fills both caches, so the paint below draws from cached images.
    const auto reference = paint (bounds, 1.0f);

    auto image = canvas (400, 300, juce::Colours::magenta);
    {
        juce::Graphics g (image);
        // Leaves a 30 % black current colour, which would fade cached images if they were drawn
        // with it.
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        painter.paint (g, context (bounds), nullptr);
    }
    EXPECT_TRUE (sameImage (image, reference));
}
