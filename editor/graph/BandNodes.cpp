/*
 * Paints a node per band on the response curve and decides its look. classify turns a band's strip
 * slot, shaped, focused and hovered state into a colour, target radius and glow; dimming fades
 * every node but the focused one while isolating; isShaped asks the display engine whether the
 * band alters the sound. paint eases each radius toward its target across paints in nodeRadius,
 * then layers stem, glow sprite, disc and type glyph; carry moves that eased state when a band's
 * settings jump elsewhere.
 */
#include "editor/graph/BandNodes.h"

#include "editor/graph/ChannelScale.h"
#include "editor/graph/FilterIcon.h"
#include "editor/graph/GraphGeometry.h"
#include "engine/BandResponseSnapshot.h"
#include "engine/WeaverEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour kIdle { 0xff404048 };
} // namespace

std::array<juce::Colour, kNumStripSlots> BandNodes::slotPalette (juce::Colour acc)
{
    using namespace ChannelScale;
    return { scaled (acc, 5, 9), scaled (acc, 2, 3), scaled (acc, 5, 6), acc, towardsWhite (acc, 5, 7), towardsWhite (acc, 5, 9) };
}

BandNodes::Style BandNodes::classify (const BandState& s, juce::Colour accent, bool dragging, bool isolate)
{
    // A slot colour needs the band shaped as well; a flat band in a slot falls through to the
    // rules below.
    if (s.stripSlot >= 0 && s.stripSlot < 6 && s.shaped)
        return { Kind::StripSlot, slotPalette (accent)[(size_t) s.stripSlot],
                 s.focused ? (dragging ? 4.0f : 7.0f) : s.hovered ? 5.5f : 4.0f,
                 s.focused ? 20.0f : s.hovered ? 14.0f : 10.0f };

    // A focused node shrinks to radius 4 while dragging, and its glow is stronger while isolating.
    if (s.focused)
        return { Kind::Focused, juce::Colours::white, dragging ? 4.0f : 7.0f, isolate ? 24.0f : 20.0f };

    if (s.hovered)
        return { Kind::Hovered, accent, 5.5f, 14.0f };

    // Boosts and cuts share the accent.
    if (s.shaped)
        return { Kind::Shaped, accent, 4.0f, 10.0f };

    return { Kind::Idle, kIdle, 2.0f, 0.0f };
}

std::pair<float, float> BandNodes::dimming (bool isolate, bool focused) noexcept
{
    // Outside isolation every node is at full alpha and the glyphs of plain shaped nodes at 0.25.
    return isolate && ! focused ? std::pair<float, float> { 0.2f, 0.05f } : std::pair<float, float> { 1.0f, 0.25f };
}

bool BandNodes::isShaped (const GraphPaintContext& c, int band)
{
    if (c.engine == nullptr)
        return false;

    switch (c.engine->getBandFilterType (band))
    {
        case BandLimits::Bell:
        case BandLimits::LowShelf:
        case BandLimits::HighShelf:
            // Gain types count as shaped once their gain from the context leaves ±0.05 dB.
            return std::abs (c.bandGains[(size_t) band]) > 0.05f;

        case BandLimits::Notch:
        {
            // A notch is judged by its snapshot's bellActive flag rather than by gain.
            const auto snapshot = c.engine->readBandSnapshot (band);
            return snapshot && snapshot->bellActive;
        }

        default:
        {
            // Cuts and band-pass count once their chain holds a section; an empty all-pass never does.
            const auto snapshot = c.engine->readBandSnapshot (band);
            return snapshot && snapshot->chain.numSections > 0;
        }
    }
}

void BandNodes::carry (int from, int to, std::array<float, kNumBands>& glow) noexcept
{
    if (from < 0 || to < 0 || from >= kNumBands || to >= kNumBands || from == to)
        return;

    // The destination takes the source's eased radius and the brighter of the two glows so it
    // shows at once at full size; the source drops to the idle radius 2 with no glow.
    nodeRadius[(size_t) to] = nodeRadius[(size_t) from];
    glow[(size_t) to] = std::max (glow[(size_t) from], glow[(size_t) to]);
    nodeRadius[(size_t) from] = 2.0f;
    glow[(size_t) from] = 0.0f;
}

void BandNodes::paint (juce::Graphics& g, const GraphPaintContext& c,
                       const std::function<float (float, float)>& curveYAt)
{
    if (c.area.isEmpty())
        return;

    const auto accent = c.accent;
    const auto dragging = c.dragBand >= 0;
    const auto zeroY = c.zeroY();
    const auto& table = WeaverEngine::getBandTable();

    const auto drawNode = [&] (int i)
    {
        BandState state;
        state.shaped = isShaped (c, i);
        state.focused = i == c.focusedBand;
        state.hovered = i == c.hoveredBand;

        // If several slots hold the band, the highest slot index wins.
        for (int s = 0; s < kNumStripSlots; ++s)
            if (c.stripSlotBands[(size_t) s] == i)
                state.stripSlot = s;

        const auto style = classify (state, accent, dragging, c.isolate);
        const auto [nodeAlpha, iconAlpha] = dimming (c.isolate, state.focused);
        const auto x = GraphGeometry::freqToX (c.area, table[(size_t) i].frequency);
        const auto gain = c.bandGains[(size_t) i];
        // Falls back to the band's own gain level before any curve exists.
        const auto y = curveYAt (x, GraphGeometry::levelToY (c.area, gain, c.rangeDb));

        auto& r = nodeRadius[(size_t) i];
        // A radius still at its initial zero starts at the target, so nodes do not grow from
        // nothing on the first paint.
        const auto start = r < 0.1f ? style.radiusTarget : r;
        // Idle nodes snap; others close 15% of the gap per paint: from 4 toward 7 the next radius
        // is 4.45.
        r = style.kind == Kind::Idle ? style.radiusTarget : start + (style.radiusTarget - start) * 0.15f;
        // The easing ends: left to itself it can stop a rounding step short of the target.
        if (std::abs (r - style.radiusTarget) < 0.01f)
            r = style.radiusTarget;
        const auto col = style.colour;

        // A disc whose radius has settled comes from the sprites; one easing is drawn as it is.
        const auto steady = r == style.radiusTarget;
        const auto disc = [&] (NodeDiscSprites::Look look, float alpha)
        {
            if (steady)
                discs.draw (g, look, x, y, r, col, alpha, c.scale);
            else
                NodeDiscSprites::paint (g, look, x, y, r, col, alpha);
        };

        if (style.kind == Kind::Idle)
        {
            disc (NodeDiscSprites::Look::Dot, 0.85f * iconAlpha);
            return;
        }

        // Only a shaped node that is focused or hovered gets a stem to the 0 dB line, at 60%
        // strength when merely hovered.
        if (state.shaped && (state.focused || state.hovered))
        {
            const auto stemColour = state.stripSlot >= 0 ? slotPalette (accent)[(size_t) state.stripSlot] : accent;
            const auto dim = state.focused ? 1.0f : 0.6f;
            g.setColour (stemColour.withAlpha (nodeAlpha * 0.14f * dim));
            g.drawLine (x, zeroY, x, y, 2.6f);
            g.setColour (stemColour.brighter (0.2f).withAlpha (nodeAlpha * 0.42f * dim));
            g.drawLine (x, zeroY, x, y, 1.0f);
        }

        if (style.glowIntensity > 0.0f)
        {
            const auto glowColour = style.kind == Kind::Focused ? accent : col;
            // Drawn at its exact device size on whole device pixels: a blit, not a resampling
            // per pixel; the glow moves by under half a device pixel, which nobody sees.
            const auto pixels = juce::jmax (1, juce::roundToInt (10.0f * r * c.scale));
            const auto& sprite = sprites.getSized (glowColour, style.glowIntensity, c.scale, pixels);
            // The sprite spans ten radii: radius 7 at scale 2 makes it 140 device pixels, 70
            // logical.
            const auto size = (float) pixels / c.scale;
            const auto left = std::round ((x - 0.5f * size) * c.scale) / c.scale;
            const auto top = std::round ((y - 0.5f * size) * c.scale) / c.scale;
            juce::Graphics::ScopedSaveState save (g);
            g.setOpacity (nodeAlpha);
            g.drawImageTransformed (sprite, juce::AffineTransform::scale (1.0f / c.scale).translated (left, top));
        }

        disc (NodeDiscSprites::Look::Shaded, nodeAlpha);

        if (state.focused)
        {
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.fillEllipse (x - 0.25f * r, y - 0.25f * r, 0.5f * r, 0.5f * r);
        }

        const auto type = c.engine != nullptr ? c.engine->getBandFilterType (i) : 0;
        // Glyphs show at 0.55 or 0.4 of node alpha for focused or hovered bands, at the dimmed
        // glyph alpha for other shaped bands, and not at all otherwise; Bell bands never get one.
        const auto glyphAlpha = state.focused ? nodeAlpha * 0.55f : state.hovered ? nodeAlpha * 0.4f
                              : state.shaped  ? iconAlpha : 0.0f;

        if (type != BandLimits::Bell && glyphAlpha > 0.0f)
        {
            // Three strokes, wide and faint down to thin and full, give the glyph a soft glow.
            FilterIcon::paint (g, x, y, type, 2.5f * r, col.withAlpha (glyphAlpha * 0.15f), 5.0f);
            FilterIcon::paint (g, x, y, type, 2.5f * r, col.withAlpha (glyphAlpha * 0.3f), 3.0f);
            FilterIcon::paint (g, x, y, type, 2.5f * r, col.withAlpha (glyphAlpha), 1.2f);
        }
    };

    // The focused and hovered nodes go last so nothing covers them.
    for (int i = 0; i < kNumBands; ++i)
        if (i != c.focusedBand && i != c.hoveredBand)
            drawNode (i);

    // The hovered node goes before the focused one, and only once when they are the same band.
    if (c.hoveredBand >= 0 && c.hoveredBand < kNumBands && c.hoveredBand != c.focusedBand)
        drawNode (c.hoveredBand);

    drawNode (juce::jlimit (0, kNumBands - 1, c.focusedBand));
}
