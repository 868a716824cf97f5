// The look and feel's drawing routines, checked as pixels on the software renderer.

#include "tests/editor/LookAndFeelTestSupport.h"

using namespace paintprobe;

namespace
{
// Angles are in radians, clockwise from straight up, since arcPoint takes x from sin and y from
// -cos. The sweep is symmetric, so proportion 0.5 points straight up.
constexpr float kStart = -2.5f, kEnd = 2.5f; // knob sweep, 0 rad pointing up

juce::Image knobImage (const WeaverLookAndFeel& lnf, int size, float proportion)
{
    auto image = canvas (size, size);
    juce::Graphics g (image);
    lnf.drawVelaKnob (g, 0.0f, 0.0f, (float) size, (float) size, proportion, kStart, kEnd);
    return image;
}

// A point on the arc track: the arc of radius R - 2, R = (size - 2 margin) / 2.
juce::Point<int> arcPoint (int size, float margin, float angle)
{
    // Example: size 60 with margin 4 gives c = 30 and r = (60 - 8) / 2 - 2 = 24, so angle 0 lands
    // on pixel (30, 6).
    const float c = (float) size * 0.5f, r = ((float) size - 2.0f * margin) * 0.5f - 2.0f;
    return { (int) std::floor (c + r * std::sin (angle)), (int) std::floor (c - r * std::cos (angle)) };
}

// A pixel counts as accent when its blue is above 120 and more than 60 above its red.
bool isAccent (juce::Colour c) { return c.getBlue() > 120 && c.getBlue() > c.getRed() + 60; }
} // namespace

TEST_F (PaintTest, KnobMarginDependsOnItsSize)
{
    // Small knobs keep a 2-px margin so the arc is not cramped; larger ones 4 px.
    for (const auto& [size, margin, otherMargin] : { std::tuple { 28, 2.0f, 4.0f }, std::tuple { 40, 4.0f, 2.0f } })
    {
        const auto image = knobImage (lookAndFeel, size, 1.0f);
        // Traced at angle 0, a 28 px knob probes (14, 4) on r = 10 and (14, 6) on r = 8. A 40 px
        // knob probes (20, 6) on r = 14 and (20, 4) on r = 16. So each margin gives a distinct
        // pixel.
        const auto on = arcPoint (size, margin, 0.0f);
        const auto off = arcPoint (size, otherMargin, 0.0f);
        EXPECT_TRUE (isAccent (image.getPixelAt (on.x, on.y))) << size << " px knob: no arc at its radius";
        EXPECT_FALSE (isAccent (image.getPixelAt (off.x, off.y))) << size << " px knob: arc at the other margin's radius";
    }
}

TEST_F (PaintTest, KnobValueArcRunsFromTheStartToTheValue)
{
    const int size = 60;
    // At size 60 the arc radius is 24. atStart lies 0.3 rad after the sweep's start, and pastHalf
    // at 1.2 rad lies beyond 0 rad, where a 0.5 value arc ends.
    const auto atStart = arcPoint (size, 4.0f, kStart + 0.3f);
    const auto pastHalf = arcPoint (size, 4.0f, 1.2f);

    const auto zero = knobImage (lookAndFeel, size, 0.0f);
    EXPECT_FALSE (isAccent (zero.getPixelAt (atStart.x, atStart.y))) << "a value arc at proportion 0";
    // The track is still there, faintly.
    EXPECT_GT (luminance (zero.getPixelAt (atStart.x, atStart.y)), 0.03f);

    const auto half = knobImage (lookAndFeel, size, 0.5f);
    EXPECT_TRUE (isAccent (half.getPixelAt (atStart.x, atStart.y)));
    EXPECT_FALSE (isAccent (half.getPixelAt (pastHalf.x, pastHalf.y)));

    // The pointer: accent between 0.42 r and r - 3 along the value's angle (straight up at 0.5).
    const float r = 0.8f * ((size - 8.0f) * 0.5f - 2.0f);
    EXPECT_TRUE (isAccent (half.getPixelAt (size / 2, (int) (size * 0.5f - 0.7f * r))));
    EXPECT_FALSE (isAccent (half.getPixelAt (size / 2, (int) (size * 0.5f + 0.7f * r))));
}

TEST_F (PaintTest, ToggleShowsItsDotOnlyWhenOn)
{
    juce::ToggleButton toggle;
    toggle.setSize (20, 20);
    for (const bool on : { false, true })
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        auto image = canvas (20, 20);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, toggle, false, false);
        // The centre pixel (10, 10) is where the dot is drawn. Off, it must show the well colour;
        // on, the accent, each within a tolerance of 2.
        const auto centre = image.getPixelAt (10, 10);
        if (on)
            EXPECT_TRUE (colourNear (centre, lookAndFeel.accent, 2));
        else
            EXPECT_TRUE (colourNear (centre, juce::Colour (VelaPalette::toggleWell), 2));
    }
}

TEST_F (PaintTest, KnobLabelsUseTheirLegendStyles)
{
    juce::Label label;
    label.setSize (80, 16);
    label.setText ("gain", juce::dontSendNotification);

    // The component ID is set before each draw, because drawLabel picks the legend style from it.
    const auto render = [&] (const juce::String& id)
    {
        label.setComponentID (id);
        auto image = canvas (80, 16);
        juce::Graphics g (image);
        lookAndFeel.drawLabel (g, label);
        return image;
    };
    // Draws the reference text with the same font, colour and centred justification, so sameImage
    // demands identical pixels.
    const auto expected = [&] (const juce::String& text, const juce::Font& font, juce::Colour colour)
    {
        auto image = canvas (80, 16);
        juce::Graphics g (image);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, image.getBounds(), juce::Justification::centred, false);
        return image;
    };

    // The "knobTitle" style turns "gain" into "GAIN" in velaLabelFont and grey. The "knobValue"
    // style keeps the text as given, in getCustomLabelFont (12.5f) and near white.
    EXPECT_TRUE (sameImage (render ("knobTitle"), expected ("GAIN", WeaverLookAndFeel::velaLabelFont(), juce::Colour (0xff8c8d95))));
    EXPECT_TRUE (sameImage (render ("knobValue"), expected ("gain", WeaverLookAndFeel::getCustomLabelFont (12.5f), juce::Colour (0xffe6e6ea))));

    // Any other label keeps its own font, colour and justification.
    label.setFont (WeaverLookAndFeel::getValueFont (11.0f));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colours::orange);
    const auto plain = render ("other");
    const auto ink = inkBounds (plain, juce::Colours::black);
    // ASSERT, because with no ink the bounds below would give the loop no valid range.
    ASSERT_TRUE (ink.any());
    EXPECT_LT (ink.left, 8) << "left-justified text starts near the left edge";
    int orangePixels = 0;
    for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
        {
            const auto c = plain.getPixelAt (x, y);
            // Orange is counted as red above 120, blue below 20 and red above green. More than 5
            // such pixels show that the label's own colour was used.
            orangePixels += (c.getRed() > 120 && c.getBlue() < 20 && c.getRed() > c.getGreen()) ? 1 : 0;
        }
    EXPECT_GT (orangePixels, 5) << "the label's own text colour is not used";
}

TEST_F (PaintTest, RackPlateWithoutAMapIsPlainFaceplate)
{
    auto image = canvas (48, 100, juce::Colours::white);
    juce::Graphics g (image);
    lookAndFeel.paintVelaRackPlate (g, { 0.0f, 0.0f, 48.0f, 100.0f }, 0, juce::Image());
    // With an empty map image the white canvas is overwritten: the corners and the centre must all
    // be exactly the faceplate colour.
    for (const auto p : { juce::Point<int> (0, 0), { 24, 50 }, { 47, 99 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), lookAndFeel.faceplate);
}

TEST_F (PaintTest, RackPlateTintsTheMapAndMirrorsIt)
{
    // Checks the embedded map separately; the rest of the test uses the hand-made map below.
    ASSERT_TRUE (WeaverLookAndFeel::velaPlateMap().isValid()) << "embedded plate map does not decode";

    // A hand-made map: red drives the tint from the dark base to the accent and on to accentPale,
    // green whitens, blue darkens.
    juce::Image map (juce::Image::RGB, 4, 1, true);
    map.setPixelAt (0, 0, juce::Colour (0, 0, 0));                  // base
    map.setPixelAt (1, 0, juce::Colour ((juce::uint8) 213, 0, 0));   // u = 1.2 * 213/255 = 1.0: the accent
    map.setPixelAt (2, 0, juce::Colour ((juce::uint8) 255, 255, 0)); // whitened completely
    map.setPixelAt (3, 0, juce::Colour ((juce::uint8) 128, 0, 255)); // darkened completely

    for (const int mirror : { 0, 1 })
    {
        auto image = canvas (4, 1);
        juce::Graphics g (image);
        lookAndFeel.paintVelaRackPlate (g, { 0.0f, 0.0f, 4.0f, 1.0f }, mirror, map);
        // Mirror 1 flips the plate horizontally, so at (x) reads column 3 - x and the same
        // expectations hold for both renders.
        const auto at = [&] (int x) { return image.getPixelAt (mirror != 0 ? 3 - x : x, 0); };
        EXPECT_TRUE (colourNear (at (0), juce::Colour (0xff121316), 1)) << "mirror " << mirror;
        EXPECT_TRUE (colourNear (at (1), lookAndFeel.accent, 2)) << "mirror " << mirror;
        EXPECT_TRUE (colourNear (at (2), juce::Colours::white, 1)) << "mirror " << mirror;
        EXPECT_TRUE (colourNear (at (3), juce::Colours::black, 1)) << "mirror " << mirror;
    }

    // u above 1 moves from the accent towards accentPale.
    juce::Image hot (juce::Image::RGB, 1, 1, true);
    // u = 1.2 * 255/255 = 1.2, which is 0.2 past 1, hence an interpolation of 0.2 from the accent
    // towards accentPale.
    hot.setPixelAt (0, 0, juce::Colour ((juce::uint8) 255, 0, 0)); // u = 1.2
    auto image = canvas (1, 1);
    juce::Graphics g (image);
    lookAndFeel.paintVelaRackPlate (g, { 0.0f, 0.0f, 1.0f, 1.0f }, 0, hot);
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 0), lookAndFeel.accent.interpolatedWith (lookAndFeel.accentPale, 0.2f), 2));
}

TEST_F (PaintTest, AreaDownsampleAveragesBoxesOfStraightColour)
{
    // Two source pixels per destination pixel: opaque red beside half-transparent red averages to
    // red at 3/4 alpha (averaging the stored premultiplied values as if straight would darken it).
    juce::Image argb (juce::Image::ARGB, 2, 1, true);
    argb.setPixelAt (0, 0, juce::Colour ((juce::uint8) 255, 0, 0, (juce::uint8) 255));
    argb.setPixelAt (1, 0, juce::Colour ((juce::uint8) 255, 0, 0, (juce::uint8) 128));
    auto out = WeaverLookAndFeel::areaDownsample (argb, 1, 1);
    ASSERT_EQ (out.getFormat(), juce::Image::ARGB);
    // Alpha is (255 + 128) / 2 = 191.5, expected as 192 within 4, and red stays at 255.
    EXPECT_TRUE (colourNear (out.getPixelAt (0, 0), juce::Colour ((juce::uint8) 255, 0, 0, (juce::uint8) 192), 4));

    // Uneven boxes: 3 columns into 2 take columns {0} and {1, 2}.
    juce::Image rgb (juce::Image::RGB, 3, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (0, 0, 0));
    rgb.setPixelAt (1, 0, juce::Colour (100, 100, 100));
    rgb.setPixelAt (2, 0, juce::Colour (200, 200, 200));
    // Here 3 columns shrink into 2. Column 0 stays 0, and columns 1 and 2 average to (100 + 200) /
    // 2 = 150.
    out = WeaverLookAndFeel::areaDownsample (rgb, 2, 1);
    EXPECT_EQ (out.getPixelAt (0, 0), juce::Colour (0, 0, 0));
    EXPECT_EQ (out.getPixelAt (1, 0), juce::Colour (150, 150, 150)) << "RGB counts as opaque";

    // Growing repeats source pixels.
    out = WeaverLookAndFeel::areaDownsample (rgb, 6, 2);
    // Growing 3 x 1 to 6 x 2 repeats each source column twice, so destination column 5 comes from
    // source column 2, which is 200.
    EXPECT_EQ (out.getPixelAt (5, 1), juce::Colour (200, 200, 200));

    juce::Image mask (juce::Image::SingleChannel, 2, 2, true);
    {
        juce::Image::BitmapData data (mask, juce::Image::BitmapData::writeOnly);
        *data.getPixelPointer (0, 0) = 255;
        *data.getPixelPointer (1, 1) = 255;
    }
    // Two of the four mask bytes are 255, so the average alpha is 510 / 4 = 127.5, accepted as 128
    // within 1.
    out = WeaverLookAndFeel::areaDownsample (mask, 1, 1);
    EXPECT_NEAR (out.getPixelAt (0, 0).getAlpha(), 128, 1) << "single channel is alpha only";

    // An invalid source or a zero width returns an invalid image instead of a result.
    EXPECT_FALSE (WeaverLookAndFeel::areaDownsample (juce::Image(), 4, 4).isValid());
    EXPECT_FALSE (WeaverLookAndFeel::areaDownsample (rgb, 0, 4).isValid());
}

TEST_F (PaintTest, SilkscreenFillsAGradientOverItsShadow)
{
    juce::Path bar;
    bar.addRectangle (10.0f, 10.0f, 20.0f, 20.0f);
    auto image = canvas (40, 40);
    {
        juce::Graphics g (image);
        lookAndFeel.paintSilkscreen (g, bar, 2.0f);
    }
    // The square covers rows 10 to 29. Its top row must show the light end of the gradient and its
    // bottom row the darker end.
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 10), juce::Colour (0xffedeff3), 4));
    EXPECT_TRUE (colourNear (image.getPixelAt (20, 29), juce::Colour (0xffb4b8c1), 4));
    EXPECT_LT (luminance (image.getPixelAt (20, 31)), 0.05f) << "the shadow shows below the legend";

    auto grey = canvas (40, 40, juce::Colours::grey);
    auto untouched = grey.createCopy();
    juce::Graphics g (grey);
    // An empty path must leave the grey canvas identical, pixel for pixel.
    lookAndFeel.paintSilkscreen (g, juce::Path(), 1.0f);
    EXPECT_TRUE (sameImage (grey, untouched));
}

TEST_F (PaintTest, FaceplateGrainIsStableAndFaint)
{
    const auto render = [&]
    {
        // The canvas starts red, so any pixel the faceplate left unpainted would fail the
        // 7-per-channel distance check.
        auto image = canvas (200, 300, juce::Colours::red);
        juce::Graphics g (image);
        lookAndFeel.paintFaceplate (g, { 0.0f, 0.0f, 200.0f, 300.0f });
        return image;
    };
    const auto a = render();
    // Two renders must match exactly, so the grain is fixed rather than drawn anew on each paint.
    EXPECT_TRUE (sameImage (a, render())) << "grain shimmers between repaints";

    int grainPixels = 0;
    // Only rows 100 to 199, the middle third, are held to the faint-grain bound; the edges are
    // darker, as the last check expects.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const int d = channelDistance (a.getPixelAt (x, y), lookAndFeel.faceplate);
            EXPECT_LE (d, 7);
            grainPixels += d > 0 ? 1 : 0;
        }
    EXPECT_GT (grainPixels, 0);
    // Darker at the top and bottom edges than in the middle.
    EXPECT_LT (luminance (a.getPixelAt (3, 299)), luminance (lookAndFeel.faceplate));
}

TEST_F (PaintTest, UtilityButtonsHighlightOnlyOnHoverOrPress)
{
    juce::TextButton button ("...");
    button.setSize (40, 30);
    button.getProperties().set ("wrenUtil", true);
    // With 4 px of vertical hit padding the highlight starts below row 4, so row 4 must stay
    // black.
    button.getProperties().set ("wrenHitPadY", 4);

    const auto background = [&] (bool highlighted, bool down)
    {
        auto image = canvas (40, 30);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image;
    };
    // Neither hovered nor pressed: the background must draw nothing at all.
    EXPECT_TRUE (sameImage (background (false, false), canvas (40, 30)));

    const auto hover = background (true, false);
    // The expected hover is white at 0.78 * 0.06 = 0.0468 alpha over black. Pressed uses the
    // accent at 0.78 * 0.18 = 0.1404 alpha.
    EXPECT_TRUE (colourNear (hover.getPixelAt (20, 15), over (juce::Colours::black, juce::Colours::white.withAlpha (0.78f * 0.06f)), 1));
    EXPECT_EQ (hover.getPixelAt (20, 4), juce::Colours::black) << "the highlight keeps its vertical padding";

    const auto pressed = background (false, true);
    EXPECT_TRUE (colourNear (pressed.getPixelAt (20, 15), over (juce::Colours::black, lookAndFeel.accent.withAlpha (0.78f * 0.18f)), 1));
}

TEST_F (PaintTest, ButtonsWithAColourAreKeyCapsOthersHaveNoBackground)
{
    juce::TextButton button ("A");
    button.setSize (40, 24);
    const auto background = [&] (juce::Colour colour)
    {
        auto image = canvas (40, 24);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, colour, false, false);
        return image;
    };
    // A transparent colour draws nothing. The opaque colour below must light the centre above
    // 0xff1a1a1a.
    EXPECT_TRUE (sameImage (background (juce::Colours::transparentBlack), canvas (40, 24)));
    const auto cap = background (juce::Colour (0xff3a3c44));
    EXPECT_GT (luminance (cap.getPixelAt (20, 12)), luminance (juce::Colour (0xff1a1a1a)));
}

TEST_F (PaintTest, KeyCapsPressDownAndBrightCapsGetAHalo)
{
    // The cap spans x 10 to 70 and y 10 to 40, so row 25 is its vertical middle.
    const juce::Rectangle<float> area (10.0f, 10.0f, 60.0f, 30.0f);
    const auto render = [&] (juce::Colour colour, bool down)
    {
        auto image = canvas (80, 50);
        juce::Graphics g (image);
        lookAndFeel.paintKeyCap (g, area, colour, down, false);
        return image;
    };

    const auto firstLitColumn = [] (const juce::Image& image, int row)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            if (luminance (image.getPixelAt (x, row)) > 0.08f)
                return x;
        return -1;
    };
    const auto darkCap = juce::Colour (0xff30323a);
    // A pressed cap shrinks to 96 % around its centre, so its left edge moves in.
    EXPECT_EQ (firstLitColumn (render (darkCap, false), 25), 10);
    // Pressed, the width becomes 60 * 0.96 = 57.6 around centre 40, so the left edge moves to 40 -
    // 28.8 = 11.2.
    EXPECT_GT (firstLitColumn (render (darkCap, true), 25), 10);

    const auto amber = juce::Colour (0xffe0a030);
    const auto up = render (amber, false);
    // Bright caps carry a halo of their own colour outside the body.
    EXPECT_GT (up.getPixelAt (8, 25).getRed(), 0);
    const auto dark = render (juce::Colour (0xff202228), false);
    EXPECT_EQ (dark.getPixelAt (8, 25), juce::Colours::black);
}

namespace
{
// The brightest pixel of an area: where the text is fully covered, it shows the text colour.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // The search starts from a default Colour, which has zero luminance. The comparison is
    // strictly greater, so on ties the first pixel found is kept.
    juce::Colour best;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (luminance (image.getPixelAt (x, y)) > luminance (best))
                best = image.getPixelAt (x, y);
    return best;
}
} // namespace

TEST_F (PaintTest, PopupMenuItemTextColourFollowsItsState)
{
    const auto menuText = juce::Colour (0xffcfcfd8);
    // Each case lists the expected text colour and its tolerance. The inactive colour is textDim
    // at 0.35 alpha over black.
    const struct
    {
        const char* what;
        bool active, highlighted, ticked;
        juce::Colour expected;
        int tolerance;
    } cases[] = {
        { "plain", true, false, false, menuText, 6 },
        { "highlighted", true, true, false, juce::Colour (0xffededf2), 16 }, // over the faint pill
        { "ticked", true, false, true, lookAndFeel.accent, 6 },
        { "ticked wins over highlighted", true, true, true, lookAndFeel.accent, 16 },
        { "inactive", false, true, false, over (juce::Colours::black, lookAndFeel.textDim.withAlpha (0.35f)), 6 },
    };
    for (const auto& c : cases)
    {
        auto image = canvas (200, 28);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 28 }, false, c.active, c.highlighted, c.ticked, false,
                                       "HIGH SHELF", {}, nullptr, nullptr);
        // The brightest pixel in x 26 to 185, y 4 to 23 is taken as the text colour.
        EXPECT_TRUE (colourNear (brightestIn (image, { 26, 4, 160, 20 }), c.expected, c.tolerance)) << c.what;
        // Text starts at x + 26; the tick, when there is one, sits left of it.
        EXPECT_GE (inkBounds (image.getClippedImage ({ 20, 0, 180, 25 }), juce::Colours::black, 30).left + 20, 26) << c.what;
    }
}

TEST_F (PaintTest, PlainButtonLegendsAndGlyphs)
{
    juce::TextButton button ("Bands");
    button.setSize (60, 24);
    // With both colours transparent the button is drawn as a plain legend, not a key cap.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);

    const auto text = [&] (bool highlighted)
    {
        auto image = canvas (60, 24);
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, highlighted, false);
        return image;
    };
    // The legend is grey when idle, and near white when highlighted or toggled.
    EXPECT_TRUE (colourNear (brightestIn (text (false), { 0, 0, 60, 24 }), juce::Colour (0xff8c8d95), 6));
    EXPECT_TRUE (colourNear (brightestIn (text (true), { 0, 0, 60, 24 }), juce::Colour (0xffe6e6ea), 6));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (brightestIn (text (false), { 0, 0, 60, 24 }), juce::Colour (0xffe6e6ea), 6)) << "toggled";

    // "=" is three 12 x 1 bars, 3.5 px apart, centred.
    button.setButtonText ("=");
    const auto bars = text (false);
    int litRows = 0;
    for (int y = 0; y < 24; ++y)
        litRows += luminance (bars.getPixelAt (30, y)) > 0.3f ? 1 : 0;
    EXPECT_GE (litRows, 3);
    const auto ink = inkBounds (bars, juce::Colours::black, 30);
    // The ink must be 12 px wide, centred near row 12 of 24, and span about 7 rows, two gaps of
    // 3.5.
    EXPECT_EQ (ink.right - ink.left + 1, 12);
    EXPECT_NEAR ((ink.top + ink.bottom + 1) * 0.5, 12.0, 1.0);
    EXPECT_NEAR (ink.bottom - ink.top, 7, 1);

    // Key caps take the accent for their legend when toggled.
    button.setButtonText ("A");
    // An opaque on-colour makes the button a key cap. It is still toggled from earlier, so its
    // legend is the accent at 0.9 alpha over black.
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff30323a));
    EXPECT_TRUE (colourNear (brightestIn (text (false), { 0, 0, 60, 24 }), over (juce::Colours::black, lookAndFeel.accent.withAlpha (0.9f)), 6));
}
