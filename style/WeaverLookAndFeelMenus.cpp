// Pop-up menus: background, items, section headers and their sizes.

#include "style/WeaverLookAndFeel.h"

namespace
{
// A horizontal gradient that is transparent at both ends, with two inner stops.
juce::ColourGradient fadedAcross (float x0, float x1, float y, juce::Colour first, double firstAt,
                                  juce::Colour second, double secondAt)
{
    // The gradient runs from a transparent copy of `first` at x0 to a transparent copy of `second`
    // at x1. The opaque stops sit at fractions of that span, so with 0.3 and 0.7 the line fades in
    // over the first 30%, holds, then fades out over the last 30%.
    juce::ColourGradient gradient (first.withAlpha (0.0f), x0, y, second.withAlpha (0.0f), x1, y, false);
    gradient.addColour (firstAt, first);
    gradient.addColour (secondAt, second);
    return gradient;
}
} // namespace

void WeaverLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    // The body is a vertical gradient from menuGradientTop at y 0 to menuGradientBottom at the
    // full height, clipped to 5 px rounded corners.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::menuGradientTop), 0.0f,
                                                       juce::Colour (VelaPalette::menuGradientBottom), (float) height));
    g.fillRoundedRectangle (bounds, 5.0f);

    // The edge lines are inset 4 px on each side. Each edge gets a black line on its outermost
    // pixel row and a faint white line one row further in.
    const auto inner = bounds.reduced (4.0f, 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (inner.withHeight (1.0f));
    g.fillRect (inner.withY (bounds.getBottom() - 1.0f).withHeight (1.0f));
    g.setColour (white.withAlpha (0.05f));
    g.fillRect (inner.withY (1.0f).withHeight (1.0f));
    g.fillRect (inner.withY (bounds.getBottom() - 2.0f).withHeight (1.0f));

    const float x0 = 6.0f, x1 = (float) width - 6.0f;
    // Menus 12 px wide or narrower skip the accent line, so the gradient never gets a zero or
    // negative span.
    if (x1 > x0)
    {
        g.setGradientFill (fadedAcross (x0, x1, 0.0f, accent.withAlpha (0.45f), 0.3, accent.withAlpha (0.45f), 0.7));
        // This accent line is drawn on row 1, after the faint white line on the same row, so it
        // covers the middle of that line.
        g.fillRect (x0, 1.0f, x1 - x0, 1.0f);
    }

    g.setColour (white.withAlpha (0.06f));
    // The outline is drawn last, so it sits over the edge lines. Reducing by 0.3, half the 0.6
    // stroke width, keeps the stroke's outer edge on the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.3f), 5.0f, 0.6f);
}

// Only the named parameters are read, so every unnamed parameter has no effect on what is drawn.
// The row is drawn in layers: an early return for separators, then the highlight pill, then the
// tick diamond, and finally the text, so the text always lies on top.
void WeaverLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool, const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    const auto r = area.toFloat();
    if (isSeparator)
    {
        // The separator is 0.5 px thick, so subtracting 0.25 centres it vertically. Each half
        // fades from transparent at its outer end to the tone at the middle. For a 100 px row, x0
        // = 12, mid = 50 and x1 = 88.
        const float y = r.getCentreY() - 0.25f;
        const float x0 = r.getX() + 12.0f, x1 = r.getRight() - 12.0f, mid = r.getCentreX();
        if (x1 > x0)
        {
            const auto tone = accent.withAlpha (0.15f);
            g.setGradientFill (juce::ColourGradient (tone.withAlpha (0.0f), x0, y, tone, mid, y, false));
            g.fillRect (x0, y, mid - x0, 0.5f);
            g.setGradientFill (juce::ColourGradient (tone, mid, y, tone.withAlpha (0.0f), x1, y, false));
            g.fillRect (mid, y, x1 - mid, 0.5f);
        }
        return;
    }

    // Disabled rows never get the pill, even when highlighted.
    if (isHighlighted && isActive)
    {
        // The pill is inset 4 px at the sides and 1.5 px at the top and bottom.
        const auto pill = juce::Rectangle<float> (r.getX() + 4.0f, r.getY() + 1.5f, r.getWidth() - 8.0f, r.getHeight() - 3.0f);
        g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha (0.055f), pill.getY(),
                                                           white.withAlpha (0.02f), pill.getBottom()));
        g.fillRoundedRectangle (pill, 3.0f);

        const float x0 = pill.getX() + 6.0f, x1 = pill.getRight() - 6.0f;
        if (x1 > x0)
        {
            g.setGradientFill (fadedAcross (x0, x1, 0.0f, accent.withAlpha (0.55f), 0.3, accent.withAlpha (0.55f), 0.7));
            // The accent underline uses the pill's last pixel row, with the same fade-in and
            // fade-out as the menu's top line.
            g.fillRect (x0, pill.getBottom() - 1.0f, x1 - x0, 1.0f);
        }
    }

    if (isTicked)
    {
        // The tick is a diamond with a half-diagonal of 2.4 px, centred 15.6 px in. That places it
        // inside the 26 px gutter to the left of the text.
        const float cx = r.getX() + 15.6f, cy = r.getCentreY(), d = 2.4f;
        juce::Path diamond;
        diamond.addQuadrilateral (cx, cy - d, cx + d, cy, cx, cy + d, cx - d, cy);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // A darker copy is drawn 0.8 px lower first, so it shows as a drop shadow under the
        // diamond.
        g.fillPath (diamond, juce::AffineTransform::translation (0.0f, 0.8f));
        juce::ColourGradient fill = juce::ColourGradient::vertical (accent, cy - d, accent, cy + d);
        fill.addColour (0.35, accent);
        g.setGradientFill (fill);
        g.fillPath (diamond);
        g.setColour (white.withAlpha (0.4f));
        // A small white dot at the diamond's upper left is painted over the fill.
        g.fillEllipse (cx - 0.6f, cy - 1.4f, 1.2f, 1.2f);
    }

    juce::Colour colour (VelaPalette::menuItemText);
    // Priority runs disabled, then ticked, then highlighted, so a ticked row keeps the accent
    // colour even under the pointer.
    if (! isActive)
        colour = textDim.withAlpha (0.35f);
    else if (isTicked)
        colour = accent;
    else if (isHighlighted)
        colour = juce::Colour (VelaPalette::menuItemHighlightedText);

    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    // Text starts 26 px in and leaves a 10 px right margin. The final true lets the string end in
    // an ellipsis when it is too wide.
    g.drawText (text, juce::Rectangle<float> (r.getX() + 26.0f, r.getY(), r.getWidth() - 36.0f, r.getHeight()),
                juce::Justification::centredLeft, true);
}

void WeaverLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    // The header text and its rule are both inset 14 px from each side.
    const auto r = area.toFloat().reduced (14.0f, 0.0f);
    g.setFont (getSectionHeaderFont());
    g.setColour (accent);
    g.drawText (sectionName, r, juce::Justification::centredLeft, true);

    // A header narrower than 28 px leaves no width, and then the rule is skipped.
    if (r.getWidth() > 0.0f)
    {
        // The rule sits 2 px above the header's bottom and fades from faint accent at the left to
        // transparent at the right.
        const float y = r.getBottom() - 2.0f;
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.15f), r.getX(), y,
                                                 accent.withAlpha (0.0f), r.getRight(), y, false));
        g.fillRect (r.getX(), y, r.getWidth(), 0.5f);
    }
}

// getIdealPopupMenuItemSize measures with this same font, so measured widths match the drawn text.
juce::Font WeaverLookAndFeel::getPopupMenuFont() { return getValueFont (14.0f); }

void WeaverLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                   int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // The 52 px covers the 26 px left gutter and the 10 px right margin, plus 16 px to spare. For
    // example, a string 100.2 px wide gives ceil 101 + 52 = 153.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 52;
    idealHeight = 28;
}
