#pragma once

#include "editor/graph/GlowSpriteCache.h"
#include "editor/graph/GraphPaintContext.h"
#include "editor/graph/NodeDiscSprites.h"

#include <array>
#include <functional>

// A node per band on the drawn curve: idle bands a small dark dot, shaped bands an accent disc
// with a glow and a type glyph, the hovered band larger, the focused band a large white disc with
// a stem. Radii ease between paints; glows and settled discs come from sprite caches.
class BandNodes
{
public:
    static constexpr int kNumBands = GraphPaintContext::kNumBands;

    enum class Kind { StripSlot, Focused, Hovered, Shaped, Idle };

    struct Style
    {
        Kind kind = Kind::Idle;
        juce::Colour colour;
        float radiusTarget = 2.0f;
        float glowIntensity = 0.0f;   // 0: no glow
    };

    struct BandState
    {
        int stripSlot = -1;           // the console strip slot showing this band, or -1
        bool shaped = false, focused = false, hovered = false;
    };

    // The six strip-slot shades derived from the accent, darkest first.
    static std::array<juce::Colour, kNumStripSlots> slotPalette (juce::Colour accent);

    // The class of a node, first match wins: strip slot and shaped, focused, hovered, shaped, idle.
    static Style classify (const BandState&, juce::Colour accent, bool dragging, bool isolate);

    // Node alpha and glyph alpha: a fifth and 0.05 for every band but the focused one while isolating.
    static std::pair<float, float> dimming (bool isolate, bool focused) noexcept;

    // Draws every node; `curveY` gives the drawn curve's y at x (or the fallback before any curve).
    void paint (juce::Graphics&, const GraphPaintContext&, const std::function<float (float x, float fallback)>& curveY);

    // A band moved to another place keeps its look there; the place it left is idle at once.
    void carry (int from, int to, std::array<float, kNumBands>& glow) noexcept;

    float getRadius (int band) const noexcept { return nodeRadius[(size_t) band]; }
    void releaseSprites()
    {
        sprites.clear();
        discs.clear();
    }

    // Whether a band changes the sound as its type and design stand in the display engine.
    static bool isShaped (const GraphPaintContext&, int band);

private:
    std::array<float, kNumBands> nodeRadius {};
    GlowSpriteCache sprites;
    NodeDiscSprites discs;
};
