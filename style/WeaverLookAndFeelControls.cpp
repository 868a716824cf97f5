// Knobs, toggles, buttons and key caps.

#include "style/WeaverLookAndFeel.h"

#include "style/GrainRandom.h"

namespace
{
// An absent wrenUtil property reads as false, which makes the button a key cap or plain button.
bool isUtilityButton (const juce::Component& c) { return (bool) c.getProperties().getWithDefault ("wrenUtil", false); }

juce::String glyphOf (const juce::Component& c, const char* property)
{
    // Gives an empty string when the property is unset.
    return c.getProperties().getWithDefault (property, juce::String()).toString();
}

// The colour Button::paintButton hands to drawButtonBackground.
juce::Colour capColourOf (const juce::Button& b)
{
    // A toggled button uses buttonOnColourId, so the text style follows the colour its background
    // was drawn with.
    return b.findColour (b.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
}

// Perceived brightness of a colour, 0..1.
float perceivedBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    // A weighted RGB distance from black whose weights sum to 1, so white gives 1 and black 0;
    // pure green gives sqrt(0.691), about 0.83. Key caps above 0.28 count as bright.
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

std::uint64_t seedFromPosition (juce::Point<float> p)
{
    // Rounded x and y are each multiplied by a constant and XORed. A cap at the same position gets
    // the same grain on every repaint, and caps at different positions usually differ.
    return (std::uint64_t) (std::int64_t) std::lround (p.x) * 73856093ull
         ^ (std::uint64_t) (std::int64_t) std::lround (p.y) * 19349663ull;
}

// One rounded 2 px stroke shared by the knob's track arc and value arc.
const juce::PathStrokeType kRoundStroke2 (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
} // namespace

//==============================================================================
void WeaverLookAndFeel::drawVelaKnob (juce::Graphics& g, float x, float y, float width, float height,
                                      float proportion, float startAngle, float endAngle) const
{
    // The knob fits the smaller side, with a margin of 2 px under 30 px and 4 px otherwise. A 60 x
    // 80 area gives side 60, radius (60 - 8) / 2 = 26, arc radius 24 and body radius 19.2.
    const float side = juce::jmin (width, height);
    const float margin = side < 30.0f ? 2.0f : 4.0f;
    const float radius = (side - 2.0f * margin) * 0.5f;
    // With a side of 8 px or less nothing is drawn.
    if (radius <= 2.0f)
        return;

    const float cx = x + width * 0.5f, cy = y + height * 0.5f;
    // The angle is interpolated linearly between the rotary limits: proportion 0.5 with limits of
    // -2.4 and 2.4 rad gives 0, straight up.
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const float arcRadius = radius - 2.0f;

    juce::Path track;
    // JUCE measures arc angles in radians clockwise from 12 o'clock; the track spans the whole
    // travel.
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (white.withAlpha (0.09f));
    g.strokePath (track, kRoundStroke2);

    // Skipped near zero so a zero value leaves no stray dot from the round caps.
    if (proportion > 0.001f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setColour (accent);
        g.strokePath (value, kRoundStroke2);
    }

    // The body is 80% of the arc radius, leaving a dark gap between body and arc.
    const float r = 0.8f * arcRadius;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::knobBodyTop), cy - r,
                                                       juce::Colour (VelaPalette::knobBodyBottom), cy + r));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);

    juce::Path gloss;
    // A faint gloss over the top of the body, from 1.25 rad either side of 12 o'clock.
    gloss.addCentredArc (cx, cy, r - 1.0f, r - 1.0f, 0.0f, -1.25f, 1.25f, true);
    g.setColour (white.withAlpha (0.07f));
    g.strokePath (gloss, juce::PathStrokeType (1.0f));

    // sin gives x and minus cos gives y, since screen y grows downward, so angle 0 points up. The
    // pointer runs from 42% of the body radius to 3 px short of its rim.
    const float s = std::sin (angle), c = -std::cos (angle);
    g.setColour (accent);
    g.drawLine (cx + 0.42f * r * s, cy + 0.42f * r * c, cx + (r - 3.0f) * s, cy + (r - 3.0f) * c, 2.0f);
}

void WeaverLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float proportion, float startAngle, float endAngle, juce::Slider&)
{
    // Only geometry and proportion matter; the slider object is not read.
    drawVelaKnob (g, (float) x, (float) y, (float) width, (float) height, proportion, startAngle, endAngle);
}

void WeaverLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    // A round well fitted to the smaller side, 2 px in; its ring brightens on hover and an accent
    // dot of 46% of its radius shows when on.
    const auto area = button.getLocalBounds().toFloat().reduced (2.0f);
    const float r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    if (r <= 0.0f)
        return;

    const auto centre = area.getCentre();
    g.setColour (juce::Colour (VelaPalette::toggleWell));
    g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    g.setColour (white.withAlpha (highlighted ? 0.16f : 0.09f));
    // Inset by half the stroke so the 1 px ring lies inside the well.
    g.drawEllipse (centre.x - r + 0.5f, centre.y - r + 0.5f, 2.0f * r - 1.0f, 2.0f * r - 1.0f, 1.0f);

    if (button.getToggleState())
    {
        const float dot = 0.46f * r;
        g.setColour (accent);
        g.fillEllipse (centre.x - dot, centre.y - dot, 2.0f * dot, 2.0f * dot);
    }
}

//==============================================================================
void WeaverLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                              bool highlighted, bool down)
{
    // Utility buttons draw nothing at rest. When hovered or pressed they get a rounded wash,
    // shrunk 1 px all round plus wrenHitPadY top and bottom.
    if (isUtilityButton (button))
    {
        if (! (down || highlighted))
            return;
        // wrenHitPadY defaults to 0 when unset.
        const float padY = (float) (double) button.getProperties().getWithDefault ("wrenHitPadY", 0.0);
        const auto area = button.getLocalBounds().toFloat().reduced (1.0f, padY + 1.0f);
        if (area.isEmpty())
            return;
        // 0.78 scales both washes: pressed is the accent at about 0.14 alpha, hovered white at
        // about 0.047.
        g.setColour (down ? accent.withAlpha (0.78f * 0.18f) : white.withAlpha (0.78f * 0.06f));
        g.fillRoundedRectangle (area, 5.0f);
        return;
    }

    // Other buttons get a key cap only when their colour is not fully transparent; drawButtonText
    // makes the same test through capColourOf.
    if (! colour.isTransparent())
        drawRaisedKeyCap (g, button, colour, highlighted, down);
}

void WeaverLookAndFeel::drawRaisedKeyCap (juce::Graphics& g, juce::Button& button, juce::Colour colour,
                                          bool highlighted, bool down) const
{
    const auto bounds = button.getLocalBounds().toFloat().reduced (1.0f);
    // Caps under 4 px in either direction are not drawn.
    if (bounds.getWidth() < 4.0f || bounds.getHeight() < 4.0f)
        return;

    // A drop shadow, strong at rest and nearly gone when pressed, then a much darker rim of the
    // cap colour under the body.
    g.setColour (juce::Colours::black.withAlpha (down ? 0.15f : 0.75f));
    g.fillRoundedRectangle (bounds.withTrimmedTop (1.0f), 6.0f);
    g.setColour (colour.darker (0.8f));
    g.fillRoundedRectangle (bounds.withTrimmedBottom (0.5f), 4.5f);

    // Pressed caps sit lower, so they lose their lower lip.
    const auto cap = bounds.reduced (1.0f).withTrimmedBottom (down ? 0.5f : 1.5f).withTrimmedTop (down ? 1.0f : 0.0f);
    // Three-stop body gradient: at rest a lit top fading to a darker bottom, and darker throughout
    // when pressed; hover lifts all three by 0.08.
    auto top = down ? colour.darker (0.3f) : colour.brighter (0.18f);
    auto mid = down ? colour.darker (0.15f) : colour;
    auto bottom = down ? colour.darker (0.5f) : colour.darker (0.3f);
    if (highlighted)
    {
        top = top.brighter (0.08f);
        mid = mid.brighter (0.08f);
        bottom = bottom.brighter (0.08f);
    }
    juce::ColourGradient body = juce::ColourGradient::vertical (top, cap.getY(), bottom, cap.getBottom());
    body.addColour (0.5, mid);
    g.setGradientFill (body);
    g.fillRoundedRectangle (cap, 3.5f);

    // The seed comes from the button's position in its parent, so the 20 specks stay put across
    // repaints. Each speck takes three draws (x, y, light or dark) and lands at least 2 px inside
    // the cap.
    GrainRandom random (seedFromPosition (button.getPosition().toFloat()));
    for (int i = 0; i < 20; ++i)
    {
        const float x = cap.getX() + 2.0f + std::floor (random.nextFloat() * juce::jmax (0.0f, cap.getWidth() - 4.0f));
        const float y = cap.getY() + 2.0f + std::floor (random.nextFloat() * juce::jmax (0.0f, cap.getHeight() - 4.0f));
        const bool light = random.nextFloat() < 0.5f;
        g.setColour ((light ? white : juce::Colours::black).withAlpha (0.03f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }

    const float hue = colour.getHue();
    // Amber caps (hue 0.06..0.18, brightness above 0.35) get a stronger sheen over the top 45% of
    // the cap, 0.16 against 0.07 alpha.
    const bool amber = hue >= 0.06f && hue <= 0.18f && colour.getBrightness() > 0.35f;
    const auto bandArea = cap.withHeight (cap.getHeight() * 0.45f);
    g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha (amber ? 0.16f : 0.07f), bandArea.getY(),
                                                       white.withAlpha (0.0f), bandArea.getBottom()));
    g.fillRoundedRectangle (bandArea, 3.5f);

    // The outline alpha goes by state, first match wins: toggled 0.67, pressed 0.55, hovered 0.45,
    // otherwise 0.29.
    const float outlineAlpha = button.getToggleState() ? 0.67f : down ? 0.55f : highlighted ? 0.45f : 0.29f;
    g.setColour (accent.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (cap.reduced (0.5f), 3.5f, 1.0f);

    g.setColour (white.withAlpha (down ? 0.05f : 0.12f));
    g.fillRect (cap.getX() + 3.5f, cap.getY() + 1.0f, juce::jmax (0.0f, cap.getWidth() - 7.0f), 1.0f);
}

//==============================================================================
void WeaverLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // Three text styles, matching the backgrounds chosen in drawButtonBackground: utility, key cap
    // for a non-transparent colour, and plain.
    if (isUtilityButton (button))
        drawUtilityButtonText (g, button, highlighted, down);
    else if (! capColourOf (button).isTransparent())
        drawKeyCapButtonText (g, button, highlighted, down);
    else
        drawPlainButtonText (g, button, highlighted, down);
}

void WeaverLookAndFeel::drawUtilityButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) const
{
    // At rest the alpha is 0.78 x 0.72, about 0.56; hovered or pressed it is 0.78.
    const float alpha = 0.78f * (highlighted || down ? 1.0f : 0.72f);
    g.setColour (juce::Colour (VelaPalette::utilityText).withAlpha (alpha));
    // A switch among them (FIND) is lit in the accent while on.
    if (button.getToggleState() && (bool) button.getProperties().getWithDefault ("velaLitWhenOn", false))
        g.setColour (accent.withAlpha (0.95f));

    const auto bounds = button.getLocalBounds().toFloat();
    const auto centre = bounds.getCentre();
    const auto label = button.getButtonText();

    // Some labels are drawn as shapes instead of text; "..." becomes three 1.8 px dots 4.5 px
    // apart.
    if (label == "...")
    {
        for (int i = -1; i <= 1; ++i)
            g.fillEllipse (centre.x + 4.5f * (float) i - 0.9f, centre.y - 0.9f, 1.8f, 1.8f);
        return;
    }
    if (label == juce::String (juce::CharPointer_UTF8 ("\xe2\xa4\xa2"))) // diagonal double arrow
    {
        // The arrow spans 7.6 px along its diagonal, so each axis offset is 7.6 / sqrt 2 / 2,
        // about 2.69 px; the heads are 2.2 px right-angle ticks at both ends.
        const float h = 7.6f / std::sqrt (2.0f) * 0.5f, head = 2.2f;
        const juce::Point<float> a (centre.x - h, centre.y + h), b (centre.x + h, centre.y - h);
        juce::Path arrow;
        arrow.startNewSubPath (a);
        arrow.lineTo (b);
        arrow.startNewSubPath (b.x - head, b.y);
        arrow.lineTo (b);
        arrow.lineTo (b.x, b.y + head);
        arrow.startNewSubPath (a.x + head, a.y);
        arrow.lineTo (a);
        arrow.lineTo (a.x, a.y - head);
        g.strokePath (arrow, juce::PathStrokeType (1.0f));
        return;
    }

    // A wrenGlyph of "reset" replaces the label with RST in a smaller 9.5 px font.
    const bool reset = glyphOf (button, "wrenGlyph") == "reset";
    g.setFont (getCustomLabelFont (reset ? 9.5f : 13.0f));
    g.drawText (reset ? juce::String ("RST") : label, bounds, juce::Justification::centred, false);
}

void WeaverLookAndFeel::drawKeyCapButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) const
{
    const auto bounds = button.getLocalBounds().toFloat();
    // Pressed text is dimmed to 85% of its alpha.
    const float pressed = down ? 0.85f : 1.0f;
    // Bright caps get a dark engraving under the text and dark caps a faint light one; the
    // threshold of 0.28 matches paintKeyCap.
    const bool brightCap = perceivedBrightness (capColourOf (button)) > 0.28f;

    // The font is 55% of the button's height, at most 14 px: a 20 px button gets 11 px.
    g.setFont (getCustomLabelFont (juce::jmin (0.55f * bounds.getHeight(), 14.0f)));
    const auto engraving = brightCap ? juce::Colours::black.withAlpha (0.35f) : white.withAlpha (down ? 0.04f : 0.08f);
    g.setColour (engraving.withMultipliedAlpha (pressed));
    // The engraving is drawn 1 px lower first, and the legend is drawn over it.
    g.drawText (button.getButtonText(), bounds.translated (0.0f, 1.0f), juce::Justification::centred, false);

    // A toggled cap shows its legend in the accent; otherwise the key-cap grey, brighter on hover.
    const auto colour = button.getToggleState()
                          ? accent.withAlpha (0.9f)
                          : juce::Colour (VelaPalette::keyCapText).withAlpha (highlighted ? 0.95f : 0.78f);
    g.setColour (colour.withMultipliedAlpha (pressed));
    g.drawText (button.getButtonText(), bounds, juce::Justification::centred, false);
}

void WeaverLookAndFeel::drawPlainButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) const
{
    // Lit when on, pressed or hovered.
    const bool lit = button.getToggleState() || down || highlighted;
    g.setColour (juce::Colour (lit ? VelaPalette::legendLit : VelaPalette::legend));

    const auto bounds = button.getLocalBounds().toFloat();
    const auto centre = bounds.getCentre();
    const auto label = button.getButtonText();

    if (glyphOf (button, "velaGlyph") == "overlay")
    {
        // The overlay icon is an 8 x 6 frame with a 4.4 px bar 1.6 px above its bottom edge.
        const auto frame = juce::Rectangle<float> (8.0f, 6.0f).withCentre (centre);
        g.drawRoundedRectangle (frame.reduced (0.4f), 1.0f, 0.8f);
        g.fillRect (juce::Rectangle<float> (4.4f, 0.9f).withCentre ({ centre.x, frame.getBottom() - 1.6f }));
        return;
    }
    // Either of these labels is drawn as three 12 px bars 3.5 px apart.
    if (label == juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1")) || label == "=")
    {
        for (int i = -1; i <= 1; ++i)
            g.fillRect (juce::Rectangle<float> (12.0f, 1.0f).withCentre ({ centre.x, centre.y + 3.5f * (float) i }));
        return;
    }

    // Other labels use the kerned legend font at 45% of the height, at most 11 px.
    g.setFont (velaLabelFont().withHeight (juce::jmin (0.45f * bounds.getHeight(), 11.0f)));
    g.drawText (label, bounds, juce::Justification::centred, false);
}

//==============================================================================
void WeaverLookAndFeel::paintKeyCap (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                     bool isDown, bool isHighlighted) const
{
    // An empty area draws nothing.
    if (area.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is the cap shape shifted 1.5 px down.
    g.fillRoundedRectangle (area.translated (0.0f, 1.5f), 5.0f);

    const float brightness = perceivedBrightness (colour);
    auto mid = colour;
    auto cap = area;
    if (isDown)
    {
        mid = colour.darker (0.18f);
        // A pressed cap shrinks to 96% around its centre.
        cap = area.withSizeKeepingCentre (area.getWidth() * 0.96f, area.getHeight() * 0.96f);
    }
    else if (isHighlighted)
    {
        mid = colour.brighter (0.12f);
    }

    // Bright colours (perceived brightness above 0.28) get a soft glow ring 2 px outside the cap.
    const bool bright = brightness > 0.28f;
    if (bright)
    {
        g.setColour (colour.withAlpha (0.22f));
        g.drawRoundedRectangle (cap.expanded (2.0f), 7.0f, 2.0f);
    }

    juce::ColourGradient body = juce::ColourGradient::vertical (colour.brighter (0.22f), cap.getY(),
                                                                colour.darker (0.2f), cap.getBottom());
    // Only the middle stop at 0.52 carries the press or hover shift; both ends stay fixed to the
    // base colour.
    body.addColour (0.52, mid);
    g.setGradientFill (body);
    g.fillRoundedRectangle (cap, 5.0f);

    // The highlight and shadow lines sit 5 px in from each side; jmax keeps the width at zero on
    // caps narrower than 10 px.
    const float inner = juce::jmax (0.0f, cap.getWidth() - 10.0f);
    g.setColour (white.withAlpha (bright ? 0.34f : 0.1f));
    g.fillRect (cap.getX() + 5.0f, cap.getY() + 1.0f, inner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (cap.getX() + 5.0f, cap.getBottom() - 2.0f, inner, 1.0f);

    // Bright caps get a dark outline of their own colour, and dark caps a faint white one.
    g.setColour (bright ? colour.darker (0.55f) : white.withAlpha (0.1f));
    g.drawRoundedRectangle (cap.reduced (0.5f), 5.0f, 1.0f);
}
