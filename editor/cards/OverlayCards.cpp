/*
 * Draws the look shared by the overlay cards and the two cards built on it. paintOverlayCard
 * layers glow, shadow, body, radial tint, rim, lit edge and sheen, in that order. The about card's
 * bounds function and content painter are handed to AboutCardPainter for its cached image, while
 * paintAboutCard draws the dimming and content directly. The save card gets only its dimming, body
 * and title.
 */
#include "editor/cards/OverlayCards.h"

#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace
{
juce::Path roundedBox (juce::Rectangle<float> r, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (r, corner);
    return path;
}
} // namespace

namespace OverlayCards
{
void paintOverlayCard (juce::Graphics& g, juce::Rectangle<float> card, const WeaverLookAndFeel& lookAndFeel)
{
    const float x = card.getX(), y = card.getY(), w = card.getWidth(), h = card.getHeight();
    const auto accent = lookAndFeel.accent;
    // k scales the glow with the card's height: 1 at 300 px or more, down to 0.5 at 150 px or
    // less. A 212 px card gets about 0.71, and a spread of about 4.2 px.
    const float k = juce::jlimit (0.5f, 1.0f, h / 300.0f);
    const float spread = 6.0f * k;

    // Three halos, drawn widest and faintest first. At i = 3 the offset is 3 × spread at alpha
    // 0.01; at i = 1 it is one spread at 0.03. Each corner radius grows by its offset.
    for (int i = 3; i >= 1; --i)
    {
        const float d = spread * (float) i;
        g.setColour (accent.withAlpha (0.03f / (float) i));
        g.fillRoundedRectangle (x - d, y - d, juce::jmax (0.0f, w + 2.0f * d), juce::jmax (0.0f, h + 2.0f * d), 10.0f + d);
    }

    // Three shadow layers, 6, 4 and 2 px wider, shifted 4 px down, each at 16% black. They
    // overlap, so the shadow is darkest nearest the card.
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    for (int i = 3; i >= 1; --i)
    {
        const float d = 2.0f * (float) i;
        g.fillRoundedRectangle (x - d, y + 4.0f - d, juce::jmax (0.0f, w + 2.0f * d), juce::jmax (0.0f, h + 2.0f * d), 10.0f + d);
    }

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::cardTop), y,
                                                       juce::Colour (VelaPalette::cardBottom), y + h));
    g.fillRoundedRectangle (card, 10.0f);

    // The radial tint and the rim need a positive height. The tint spreads from the top centre out
    // to 0.55 × height.
    if (h > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.085f * k), x + w * 0.5f, y,
                                                 accent.withAlpha (0.0f), x + w * 0.5f + 0.55f * h, y, true));
        g.fillRoundedRectangle (card, 10.0f);

        // The rim stroke sits half a pixel inside the card, so a 1 px line lands on whole pixels
        // at scale 1. Its alpha runs from 0.55 at the top, through 0.24 at 38%, to 0.2 at the
        // foot.
        juce::ColourGradient rim = juce::ColourGradient::vertical (accent.withAlpha (0.55f), y, accent.withAlpha (0.2f), y + h);
        rim.addColour (0.38, accent.withAlpha (0.24f));
        g.setGradientFill (rim);
        g.strokePath (roundedBox ({ x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 10.0f),
                      juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A lit top edge, 10 px in from each side and brightest at the centre. It is drawn as a 4 px
    // band after setOpacity (0.35), then as a 1 px line; cards 20 px wide or narrower skip it.
    if (w > 20.0f)
    {
        juce::ColourGradient light (accent.withAlpha (0.0f), x + 10.0f, y, accent.withAlpha (0.0f), x + w - 10.0f, y, false);
        light.addColour (0.22, accent.withAlpha (0.45f));
        light.addColour (0.5, accent);
        light.addColour (0.78, accent.withAlpha (0.45f));
        g.setGradientFill (light);
        g.setOpacity (0.35f);
        g.fillRect (x + 10.0f, y - 1.0f, w - 20.0f, 4.0f);
        g.setGradientFill (light);
        g.fillRect (x + 10.0f, y + 0.5f, w - 20.0f, 1.0f);
    }

    // A faint white sheen fading out over the top 21 px, inset 1 px inside the rim.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.055f), y + 1.0f,
                                                       juce::Colours::white.withAlpha (0.0f), y + 22.0f));
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 9.0f);
}

void paintOverlayTitle (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, float size)
{
    const auto font = WeaverLookAndFeel::getCustomLabelFont (size);

    // The capital height, not the text's own bounds, sets the vertical position, so titles with
    // and without descenders sit on the same line.
    juce::GlyphArrangement glyphs, capital;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    capital.addLineOfText (font, "H", 0.0f, 0.0f);
    const auto textBounds = glyphs.getBoundingBox (0, -1, true);
    // JUCE 7 gives glyph boxes the font's full line height; the capital's outline gives its ink.
    juce::Path capitalOutline;
    capital.createPath (capitalOutline);
    const auto capitalBounds = capitalOutline.getBounds();

    // dx snaps the text to whole pixels. dy puts the capital's centre on the floor of the box
    // centre plus half a pixel, so a box centre of 40.7 gives 40.5.
    const float dx = (float) juce::roundToInt (box.getCentreX() - textBounds.getCentreX());
    const float dy = std::floor (box.getCentreY()) + 0.5f - capitalBounds.getCentreY();

    g.setColour (juce::Colour (VelaPalette::cardTitle));
    glyphs.draw (g, juce::AffineTransform::translation (dx, dy));
}

void paintOverlaySeparator (juce::Graphics& g, float centreX, float y, float halfLength,
                            const WeaverLookAndFeel& lookAndFeel)
{
    // A zero or negative half length draws nothing.
    if (halfLength <= 0.0f)
        return;
    juce::ColourGradient gradient (lookAndFeel.accent.withAlpha (0.0f), centreX - halfLength, y,
                                   lookAndFeel.accent.withAlpha (0.0f), centreX + halfLength, y, false);
    // The peak alpha, 0x4c, is about 30%, reached at the midpoint; both ends are fully
    // transparent.
    gradient.addColour (0.5, lookAndFeel.accent.withAlpha ((juce::uint8) 0x4c));
    g.setGradientFill (gradient);
    g.fillRect (centreX - halfLength, y, 2.0f * halfLength, 0.6f);
}

//==============================================================================
juce::Rectangle<int> aboutCardBounds (juce::Rectangle<int> editorBounds)
{
    // As tall as its content: the closing hint ends 20 px above the card's foot.
    const auto centre = editorBounds.getCentre();
    // Centred in the editor: a 1000 × 600 editor puts the card's top left at (330, 194).
    return { centre.x - 170, centre.y - 106, 340, 212 };
}

namespace
{
// Lays the title out on one line, fitted and centred in box, and draws it as a path. Two accent
// strokes, 4 px faint and 1.6 px stronger, form a glow under the fill, and a highlight fades from
// a brighter accent at the top to clear at the bottom. Nothing is drawn if the text yields no
// outline.
void paintAboutTitle (juce::Graphics& g, juce::Rectangle<float> box, const WeaverLookAndFeel& lookAndFeel)
{
    const auto font = juce::Font (WeaverLookAndFeel::getUiSemiBoldTypeface()).withHeight (22.0f).withExtraKerningFactor (0.12f);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, "VELA EQ Obsidian", box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                          juce::Justification::centred, 1);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    if (path.isEmpty() || bounds.isEmpty())
        return;

    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::mitered;
    g.setColour (lookAndFeel.accent.withAlpha (0.1f));
    g.strokePath (path, juce::PathStrokeType (4.0f, joint, juce::PathStrokeType::butt));
    g.setColour (lookAndFeel.accent.withAlpha (0.16f));
    g.strokePath (path, juce::PathStrokeType (1.6f, joint, juce::PathStrokeType::butt));

    juce::ColourGradient body = juce::ColourGradient::vertical (lookAndFeel.accent, bounds.getY(),
                                                                lookAndFeel.accent, bounds.getBottom());
    body.addColour (0.35, lookAndFeel.accent);
    body.addColour (0.7, lookAndFeel.accent);
    g.setGradientFill (body);
    g.fillPath (path);

    g.setGradientFill (juce::ColourGradient::vertical (lookAndFeel.accent.brighter (0.4f).withAlpha (0.4f), bounds.getY(),
                                                       juce::Colours::white.withAlpha (0.0f), bounds.getBottom()));
    g.fillPath (path);
}
} // namespace

// Draws the dimming and content directly, without the image cache that AboutCardPainter keeps.
void paintAboutCard (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    g.setColour (juce::Colour (VelaPalette::aboutDim));
    g.fillRect (editorBounds);
    paintAboutCardContent (g, editorBounds, lookAndFeel);
}

// The same dimming colour, bounds and content painter as paintAboutCard, so the cached and direct
// drawings match.
AboutCardPainter::AboutCardPainter() noexcept
    : CachedCardImage (juce::Colour (VelaPalette::aboutDim), aboutCardBounds, paintAboutCardContent)
{
}

// Every position is an offset from the card's top left, so the content moves with the card. The
// separator's centre, x0 + 170, is the middle of the 340 px card, and its 140 px half length
// leaves 30 px on either side.
void paintAboutCardContent (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    const auto card = aboutCardBounds (editorBounds);
    const float x0 = (float) card.getX(), y0 = (float) card.getY(), w = (float) card.getWidth();
    paintOverlayCard (g, card.toFloat(), lookAndFeel);
    paintAboutTitle (g, { x0, y0 + 24.0f, w, 28.0f }, lookAndFeel);

    g.setFont (WeaverLookAndFeel::getValueFont (10.0f));
    g.setColour (juce::Colour (VelaPalette::infoText));
    g.drawText ("v" JucePlugin_VersionString, juce::Rectangle<float> (x0, y0 + 58.0f, w, 14.0f),
                juce::Justification::centred, false);

    g.setFont (WeaverLookAndFeel::getValueFont (10.5f));
    g.setColour (juce::Colour (VelaPalette::infoText));
    g.drawText ("121-Band Musical Equalizer", juce::Rectangle<float> (x0, y0 + 90.0f, w, 16.0f),
                juce::Justification::centred, false);

    g.setFont (WeaverLookAndFeel::getValueFont (9.5f));
    g.setColour (juce::Colour (VelaPalette::infoText));
    // Wraps within 284 px, leaving 28 px margins on each side of the 340 px card, on at most two
    // lines.
    g.drawFittedText ("Every band is precisely calculated for how\nmusic travels through air.",
                      { juce::roundToInt (x0 + 28.0f), juce::roundToInt (y0 + 112.0f), 284, 32 },
                      juce::Justification::centred, 2);

    paintOverlaySeparator (g, x0 + 170.0f, y0 + 162.0f, 140.0f, lookAndFeel);

    g.setFont (WeaverLookAndFeel::getValueFont (8.0f));
    g.setColour (juce::Colour (VelaPalette::infoTextDim));
    g.drawText ("Click anywhere to close", juce::Rectangle<float> (x0, y0 + 180.0f, w, 12.0f),
                juce::Justification::centred, false);
}

// Dims the editor at 62% black and draws the card body. A card 36 px wide or narrower gets no
// title, since the 18 px insets leave it no width.
void paintSaveCardBackdrop (juce::Graphics& g, juce::Rectangle<int> editorBounds, juce::Rectangle<int> card,
                            const WeaverLookAndFeel& lookAndFeel)
{
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.fillRect (editorBounds);
    paintOverlayCard (g, card.toFloat(), lookAndFeel);

    const int titleWidth = juce::jmax (0, card.getWidth() - 36);
    if (titleWidth == 0)
        return;

    g.setFont (WeaverLookAndFeel::getCustomLabelFont (11.0f));
    // A 40% black copy one pixel lower acts as a drop shadow under the accent title.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawText ("SAVE PRESET", juce::Rectangle<int> (card.getX() + 18, card.getY() + 19, titleWidth, 16),
                juce::Justification::centredLeft, true);
    g.setColour (lookAndFeel.accent.withAlpha (0.92f));
    g.drawText ("SAVE PRESET", juce::Rectangle<int> (card.getX() + 18, card.getY() + 18, titleWidth, 16),
                juce::Justification::centredLeft, true);
}
} // namespace OverlayCards
