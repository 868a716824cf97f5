// The modal cards: body, title centring, separator, the about card and the save card's backdrop.

#include "editor/cards/OverlayCards.h"
#include "tests/editor/LookAndFeelTestSupport.h"

#include <iterator>

using namespace paintprobe;

namespace
{
// Rows that hold the horizontal stroke of a separator are partly covered: measure brightness.
float blueAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getFloatBlue(); }
} // namespace

TEST_F (PaintTest, OverlayCardBodyRimAndGlow)
{
    const juce::Rectangle<float> card (100.0f, 100.0f, 300.0f, 300.0f);
    auto image = canvas (500, 500);
    {
        juce::Graphics g (image);
        OverlayCards::paintOverlayCard (g, card, lookAndFeel);
    }

    // Low in the body: the vertical gradient, nearly at its bottom colour.
    const auto body = juce::Colour (VelaPalette::cardTop).interpolatedWith (juce::Colour (VelaPalette::cardBottom), 0.9f);
    EXPECT_TRUE (colourNear (image.getPixelAt (150, 370), body, 3));

    // The top edge light peaks in the middle and fades out at the corners.
    EXPECT_GT (blueAt (image, 250, 100), 0.6f);
    EXPECT_GT (blueAt (image, 250, 100), blueAt (image, 115, 100) + 0.15f);

    // Glow outside the card, shadow below it: never brighter than a faint accent.
    const auto glow = image.getPixelAt (250, 92);
    EXPECT_GT (glow.getBlue(), glow.getRed());
    EXPECT_LT (luminance (glow), 0.08f);
    EXPECT_LT (luminance (image.getPixelAt (250, 406)), 0.02f);
}

TEST_F (PaintTest, OverlayTitleCentresOnItsCapitalHeight)
{
    const juce::Rectangle<float> box (0.0f, 0.0f, 240.0f, 41.0f);
    const auto render = [&] (const juce::String& text)
    {
        auto image = canvas (240, 41);
        juce::Graphics g (image);
        OverlayCards::paintOverlayTitle (g, box, text, 18.0f);
        return inkBounds (image, juce::Colours::black, 60);
    };

    const auto caps = render ("HELP CARD");
    const auto mixed = render ("Help guy");
    ASSERT_TRUE (caps.any());
    ASSERT_TRUE (mixed.any());

    // Descenders must not lift the title: capitals sit at the same height in both.
    EXPECT_EQ (caps.top, mixed.top);
    EXPECT_GT (mixed.bottom, caps.bottom);
    // Capital height centred on the box's half-pixel centre line (20.5), text centred across.
    EXPECT_NEAR ((caps.top + caps.bottom + 1) * 0.5, 20.5, 1.0);
    EXPECT_NEAR ((caps.left + caps.right + 1) * 0.5, 120.0, 1.5);
    EXPECT_NEAR ((mixed.left + mixed.right + 1) * 0.5, 120.0, 1.5);
}

TEST_F (PaintTest, OverlaySeparatorFadesTowardsBothEnds)
{
    auto image = canvas (200, 20);
    {
        juce::Graphics g (image);
        OverlayCards::paintOverlaySeparator (g, 100.0f, 10.0f, 80.0f, lookAndFeel);
    }
    const float middle = blueAt (image, 100, 10);
    EXPECT_NEAR (middle, 0.3f * 0.6f * lookAndFeel.accent.getFloatBlue(), 0.03f);
    EXPECT_LT (blueAt (image, 60, 10), middle);
    EXPECT_LT (blueAt (image, 21, 10), 0.01f);
    EXPECT_LT (blueAt (image, 178, 10), 0.01f);
    EXPECT_EQ (image.getPixelAt (100, 11), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::black);
}

TEST_F (PaintTest, AboutCardDimsTheEditorAndShowsItsText)
{
    const juce::Rectangle<int> editor (0, 0, 1280, 720);
    const auto card = OverlayCards::aboutCardBounds (editor);
    EXPECT_EQ (card, juce::Rectangle<int> (470, 254, 340, 212));

    auto image = canvas (1280, 720, juce::Colours::white);
    {
        juce::Graphics g (image);
        OverlayCards::paintAboutCard (g, editor, lookAndFeel);
    }
    // Everything around the card is dimmed by 0xe8060608, so controls beneath barely show.
    EXPECT_TRUE (colourNear (image.getPixelAt (10, 10), over (juce::Colours::white, juce::Colour (0xe8060608)), 1));

    // Title, version, tag line, body text and the closing hint each leave ink in their rows.
    const struct
    {
        const char* what;
        int top, height;
    } rows[] = { { "title", 24, 28 }, { "version", 58, 14 }, { "tag line", 90, 16 }, { "body", 112, 32 }, { "hint", 180, 12 } };
    for (const auto& row : rows)
    {
        const auto strip = image.getClippedImage ({ card.getX() + 20, card.getY() + row.top, 300, row.height });
        const auto background = strip.getPixelAt (0, row.height / 2);
        const auto ink = inkBounds (strip, background, 6);
        ASSERT_TRUE (ink.any()) << row.what;
        EXPECT_NEAR ((ink.left + ink.right + 1) * 0.5, 150.0, 3.0) << row.what << " is not centred";
    }

    // The content fills the card: the hint, its last row, ends within 24 px of the card's foot,
    // and no gap between the rows (the separator sits in the widest) is over 40 px.
    EXPECT_LE (card.getBottom() - (card.getY() + 180 + 12), 24);
    for (size_t i = 1; i < std::size (rows); ++i)
        EXPECT_LE (rows[i].top - (rows[i - 1].top + rows[i - 1].height), 40) << rows[i].what;
}

TEST_F (PaintTest, SaveCardBackdropDimsAndTitlesTheCard)
{
    const juce::Rectangle<int> editor (0, 0, 600, 400);
    const juce::Rectangle<int> card (150, 100, 300, 160);
    const auto render = [&] (juce::Rectangle<int> c)
    {
        auto image = canvas (600, 400, juce::Colours::white);
        juce::Graphics g (image);
        OverlayCards::paintSaveCardBackdrop (g, editor, c, lookAndFeel);
        return image;
    };

    const auto image = render (card);
    EXPECT_TRUE (colourNear (image.getPixelAt (10, 10), over (juce::Colours::white, juce::Colours::black.withAlpha (0.62f)), 1));

    const auto titleStrip = image.getClippedImage ({ 160, 116, 200, 22 });
    const auto ink = inkBounds (titleStrip, titleStrip.getPixelAt (190, 0), 30);
    ASSERT_TRUE (ink.any());
    EXPECT_NEAR (160 + ink.left, 168, 2) << "title starts 18 px into the card";

    // Too narrow for a title: only the dimming and the card.
    const juce::Rectangle<int> narrow (150, 100, 30, 160);
    auto expected = canvas (600, 400, juce::Colours::white);
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::black.withAlpha (0.62f));
        g.fillRect (editor);
        OverlayCards::paintOverlayCard (g, narrow.toFloat(), lookAndFeel);
    }
    EXPECT_TRUE (sameImage (render (narrow), expected));
}

TEST_F (PaintTest, CachedAboutCardMatchesTheDirectOneAndFollowsScaleAndSize)
{
    OverlayCards::AboutCardPainter painter;
    const auto render = [&] (juce::Rectangle<int> editor, float scale, bool cached)
    {
        auto image = canvas (juce::roundToInt ((float) editor.getWidth() * scale),
                             juce::roundToInt ((float) editor.getHeight() * scale), juce::Colours::white);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (cached)
            painter.paint (g, editor, lookAndFeel);
        else
            OverlayCards::paintAboutCard (g, editor, lookAndFeel);
        return image;
    };
    // Stroked glyph outlines may land a few pixels differently in the cached render; nothing else should.
    const auto pixelsDifferingVisibly = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 3 ? 1 : 0;
        return count;
    };

    // Sizes and scales in the order a session might meet them: each change re-renders the card.
    const struct
    {
        juce::Rectangle<int> editor;
        float scale;
    } cases[] = { { { 0, 0, 1280, 720 }, 1.0f }, { { 0, 0, 1280, 720 }, 2.0f }, { { 0, 0, 1000, 600 }, 2.0f } };
    for (const auto& c : cases)
    {
        const auto cached = render (c.editor, c.scale, true);
        ASSERT_TRUE (painter.isCached());
        EXPECT_LE (pixelsDifferingVisibly (cached, render (c.editor, c.scale, false)), 8)
            << c.editor.toString() << " at " << c.scale;
    }
}
