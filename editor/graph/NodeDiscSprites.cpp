/*
 * Caches drawings of a disc as small images, each keyed by look, colour, radius, alpha, scale and
 * quarter-pixel phase, and blits the cached image on later draws. draw() rounds the centre to a
 * quarter device pixel. On a miss it renders paint() into an image whose centre sits at that
 * phase, then places the image on whole device pixels. Once the cache holds kMaxEntries images, it
 * is emptied before the next one is added.
 */
#include "editor/graph/NodeDiscSprites.h"

#include "editor/graph/ChannelScale.h"

#include <cmath>
#include <cstring>

namespace
{
// Floats are keyed by their bit pattern, so only exactly equal values share a sprite, and +0 and
// -0 are kept apart.
std::uint32_t bitsOf (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

// Rounds towards minus infinity. For example, floorDiv(-5, 4) is -2 where -5 / 4 gives -1, so
// negative positions still get a phase from 0 to 3.
int floorDiv (int a, int b) noexcept { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

void NodeDiscSprites::paint (juce::Graphics& g, Look look, float x, float y, float r, juce::Colour col, float alpha)
{
    if (look == Look::Dot)
    {
        g.setColour (col.withAlpha (alpha));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        return;
    }

    // The dropped shadow appears only above a radius of 2.5 and the highlight only above 3;
    // smaller discs are the gradient body alone.
    if (r > 2.5f)
    {
        g.setColour (juce::Colours::black.withAlpha (alpha * 0.2f));
        g.fillEllipse (x - 0.8f * r, y - 0.6f * r, 1.6f * r, 1.6f * r);
    }

    const auto light = ChannelScale::towardsWhite (col, 5, 7);
    const auto dark = ChannelScale::scaled (col, 10, 13);
    g.setGradientFill (juce::ColourGradient (light.withAlpha (alpha * 0.95f), x, y - 0.3f * r,
                                             dark.withAlpha (alpha * 0.95f * 0.7f), x, y + r, false));
    g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);

    if (r > 3.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (alpha * 0.45f));
        g.fillEllipse (x - 0.35f * r, y - 0.7f * r, 0.7f * r, 0.49f * r);
    }
}

void NodeDiscSprites::draw (juce::Graphics& g, Look look, float x, float y, float r, juce::Colour col, float alpha, float scale)
{
    // The centre on the quarter-pixel grid, split into a whole device pixel and a phase.
    const auto qx = (int) std::lround (x * scale * kPhases), qy = (int) std::lround (y * scale * kPhases);
    const auto px = floorDiv (qx, kPhases), py = floorDiv (qy, kPhases);
    const auto phaseX = qx - px * kPhases, phaseY = qy - py * kPhases;
    // Whole pixels from the sprite's edge to the centre's pixel: the disc and its antialiasing.
    const auto margin = (int) std::ceil ((r + 1.0f) * scale) + 1;

    const Key key { (int) look, col.getARGB(), bitsOf (r), bitsOf (alpha), bitsOf (scale), phaseX, phaseY };
    auto it = sprites.find (key);

    if (it == sprites.end())
    {
        // A full cache is cleared all at once rather than losing a single entry.
        if ((int) sprites.size() >= kMaxEntries)
            sprites.clear();

        juce::Image sprite (juce::Image::ARGB, 2 * margin + 1, 2 * margin + 1, true);
        {
            juce::Graphics sg (sprite);
            sg.addTransform (juce::AffineTransform::scale (scale));
            // The centre is margin plus the phase in device pixels, divided by scale because the
            // sprite's context is scaled.
            paint (sg, look, ((float) margin + (float) phaseX / kPhases) / scale,
                   ((float) margin + (float) phaseY / kPhases) / scale, r, col, alpha);
        }
        it = sprites.emplace (key, std::move (sprite)).first;
    }

    // Whole device pixels: a blit, not a resampling; at full opacity whatever colour was last set.
    g.setOpacity (1.0f);
    // Scaling by 1/scale undoes the device scale. The translation puts the sprite's corner margin
    // pixels left of and above the centre's pixel, so the image lands on whole device pixels.
    g.drawImageTransformed (it->second, juce::AffineTransform::scale (1.0f / scale)
                                            .translated ((float) (px - margin) / scale, (float) (py - margin) / scale));
}
