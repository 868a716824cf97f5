/*
 * A round popup for choosing a band's filter type among wedges a quarter of pi wide, laid
 * clockwise from 12 o'clock. A point maps to a wedge by its distance and angle from the centre.
 * Moving the pointer repaints only when the hovered wedge changes. A press reports any wedge it
 * lands on to the owner and then dismisses the menu. Plain Escape, a press and lost focus all end
 * in dismiss(), which hides the menu and tells the owner once.
 */
#include "editor/graph/RadialFilterMenu.h"

#include "editor/graph/FilterIcon.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

#include <cmath>

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kBackdropRadius = 122.0f;
constexpr float kGlyphRadius = 53.0f;
constexpr float kLabelRadius = 90.0f;
constexpr float kLabelW = 76.0f, kLabelH = 13.0f;

// Per wedge, added after clamping: keeps each name clear of its neighbours and the ring.
constexpr float kNudge[RadialFilterMenu::kNumItems][2] = {
    { -2.0f, -2.0f }, { 19.0f, 0.0f }, { 18.0f, 0.0f }, { -10.0f, 2.0f },
    { 10.0f, 2.0f }, { -24.0f, 0.0f }, { -19.0f, 0.0f }, { 11.0f, -2.0f },
};

// The screen direction of wedge k's middle, clockwise from 12 o'clock.
juce::Point<float> direction (int k)
{
    // The middle of wedge k is half a wedge past k quarter-pi steps; subtracting a quarter turn
    // puts zero at 12 o'clock, since screen y points down. For example, k 0 gives -67.5 degrees,
    // pointing up and slightly right.
    const auto m = ((float) k + 0.5f) * kPi / 4.0f - kPi / 2.0f;
    return { std::cos (m), std::sin (m) };
}

juce::Justification labelJustification (int k)
{
    const auto c = direction (k).x;
    // Labels right of centre start at their point, labels on the left end at it, and the rest are
    // centred on it; 0.35 of horizontal direction splits the three.
    return c > 0.35f ? juce::Justification::centredLeft
         : c < -0.35f ? juce::Justification::centredRight : juce::Justification::centred;
}

juce::Font medium (float height)
{
    return juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (height);
}
} // namespace

RadialFilterMenu::RadialFilterMenu (int type, juce::String titleText, const WeaverLookAndFeel& lnf, Owner* o)
    : owner (o), currentType (type), title (std::move (titleText)), lookAndFeel (lnf)
{
    setSize (kSize, kSize);
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
}

int RadialFilterMenu::itemAt (juce::Point<float> offset) noexcept
{
    const auto d = offset.getDistanceFromOrigin();

    // Points inside the inner ring or past the hit radius are not an item, which leaves the centre
    // title out.
    if (d < kInnerRadius || d > kHitOuterRadius)
        return -1;

    // atan2 measures from 3 o'clock, so adding a quarter turn makes 12 o'clock zero, and wrapping
    // negatives keeps the angle in 0 to 2 pi. For example, straight left gives pi, plus pi/2 is
    // 1.5 pi, which is wedge 6.
    auto a = std::atan2 (offset.y, offset.x) + kPi / 2.0f;

    if (a < 0.0f)
        a += 2.0f * kPi;

    // The limit folds an angle of exactly 2 pi, which would divide out to kNumItems, back into the
    // last wedge.
    return juce::jlimit (0, kNumItems - 1, (int) (a / (kPi / 4.0f)));
}

juce::Rectangle<float> RadialFilterMenu::labelBox (int k, float width, float height) noexcept
{
    const auto dir = direction (k);
    const auto lx = width * 0.5f + kLabelRadius * dir.x;
    const auto ly = height * 0.5f + kLabelRadius * dir.y;
    // The left edge follows the justification: right-side boxes begin 2 pixels before the point,
    // left-side boxes end just past it, and central ones straddle it. The clamp keeps boxes 2
    // pixels inside the component. The nudge is added after the clamp, so it can move a box past
    // those limits.
    const auto left = dir.x > 0.35f ? lx - 2.0f : dir.x < -0.35f ? lx - 74.0f : lx - 38.0f;
    const auto x = juce::jlimit (2.0f, juce::jmax (2.0f, width - 78.0f), left);
    const auto y = juce::jlimit (2.0f, juce::jmax (2.0f, height - 15.0f), ly - 6.5f);
    return { x + kNudge[k][0], y + kNudge[k][1], kLabelW, kLabelH };
}

int RadialFilterMenu::hitItem (juce::Point<float> p) const noexcept
{
    return itemAt (p - getLocalBounds().toFloat().getCentre());
}

void RadialFilterMenu::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto accent = lookAndFeel.accent;

    juce::ColourGradient backdrop (juce::Colour (0xf0111113), centre, juce::Colour (0xe0080809),
                                   centre.translated (kBackdropRadius, 0.0f), true);
    g.setGradientFill (backdrop);
    g.fillEllipse (juce::Rectangle<float> (2.0f * kBackdropRadius, 2.0f * kBackdropRadius).withCentre (centre));

    g.setColour (accent.withAlpha (0.2f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * kOuterRadius, 2.0f * kOuterRadius).withCentre (centre), 0.8f);
    g.setColour (accent.withAlpha (0.12f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * kInnerRadius, 2.0f * kInnerRadius).withCentre (centre), 0.5f);

    g.setColour (accent.withAlpha ((juce::uint8) 0x14));

    for (int j = 0; j < kNumItems; ++j)
    {
        // Spokes sit at wedge boundaries, whole quarter-pi steps from 12 o'clock, while glyphs and
        // labels sit at wedge middles.
        const auto a = (float) j * kPi / 4.0f - kPi / 2.0f;
        const juce::Point<float> dir (std::cos (a), std::sin (a));
        g.drawLine ({ centre + dir * kInnerRadius, centre + dir * kOuterRadius }, 0.5f);
    }

    for (int k = 0; k < kNumItems; ++k)
        paintWedge (g, k, centre, accent);

    g.setColour (accent);
    g.setFont (medium (11.0f));
    g.drawText (title, juce::Rectangle<float> (centre.x - 28.0f, centre.y - 7.0f, 56.0f, 14.0f),
                juce::Justification::centred, false);
}

void RadialFilterMenu::paintWedge (juce::Graphics& g, int k, juce::Point<float> centre, juce::Colour accent) const
{
    const auto hovered = k == hoveredItem;
    const auto current = k == currentType;

    if (hovered)
    {
        juce::Path wedge;
        // addPieSegment measures clockwise from 12 o'clock, so these bounds match itemAt's wedges
        // without an offset; the last argument hollows the slice out to the inner radius.
        wedge.addPieSegment (juce::Rectangle<float> (2.0f * kOuterRadius, 2.0f * kOuterRadius).withCentre (centre),
                             (float) k * kPi / 4.0f, (float) (k + 1) * kPi / 4.0f, kInnerRadius / kOuterRadius);
        g.setColour (accent.withAlpha (0.16f));
        g.fillPath (wedge);
        g.setColour (accent.withAlpha (0.55f));
        g.strokePath (wedge, juce::PathStrokeType (1.0f));
    }

    // The band's own type stays at full strength whatever is hovered.
    const auto glyph = centre + direction (k) * kGlyphRadius;
    FilterIcon::paint (g, glyph.x, glyph.y, k, 8.0f, accent.withAlpha (current ? 1.0f : hovered ? 0.9f : 0.7f), 1.2f);

    g.setColour (accent.withAlpha (current ? 1.0f : hovered ? 0.95f : 0.8f));
    g.setFont (medium (hovered ? 11.5f : 10.0f));
    g.drawText (WeaverEngine::getFilterTypeName (k), labelBox (k, (float) getWidth(), (float) getHeight()),
                labelJustification (k), true);
}

void RadialFilterMenu::mouseMove (const juce::MouseEvent& e)
{
    const auto item = hitItem (e.position);

    // Repaints only when the hovered wedge actually changes, not on every move.
    if (item != hoveredItem)
    {
        hoveredItem = item;
        repaint();
    }
}

void RadialFilterMenu::mouseExit (const juce::MouseEvent&)
{
    if (hoveredItem >= 0)
    {
        hoveredItem = -1;
        repaint();
    }
}

void RadialFilterMenu::mouseDown (const juce::MouseEvent& e)
{
    // A press outside every wedge still dismisses the menu, without a choice.
    if (const auto item = hitItem (e.position); item >= 0 && owner != nullptr)
        owner->filterTypeChosen (item);

    dismiss();
}

bool RadialFilterMenu::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Only Escape without Shift, Ctrl or Alt is taken; every other key returns false and passes
    // on.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    dismiss();
    return true;
}

void RadialFilterMenu::focusLost (FocusChangeType)
{
    dismiss();
}

void RadialFilterMenu::dismiss()
{
    // Set first: hiding a focused component takes its focus, which comes back here.
    if (dismissed)
        return;

    dismissed = true;
    setVisible (false);

    // Reached once per menu, after it is hidden.
    if (owner != nullptr)
        owner->filterMenuDismissed();
}
