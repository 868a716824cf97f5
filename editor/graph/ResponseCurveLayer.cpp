/*
 * Draws the composite response curve, its gradient fill, the per-band fills and the layered
 * strokes, easing the drawn curve towards the cache's values. drawCurve reduces the cache to one
 * point per 2 px column and eases each point in curveSmoothY with a frame-time-based factor. It
 * records both the target and the drawn ys, which curveYAt and the getters read. paint draws
 * straight into the frame while interacting. Otherwise it renders into an image that is redrawn
 * only when the key, the size, an animation or an invalidation calls for it, then blits only the
 * image's inked slabs.
 */
#include "editor/graph/ResponseCurveLayer.h"

#include "editor/graph/GraphGeometry.h"

#include <cmath>

namespace
{
const juce::PathStrokeType::JointStyle kJoint = juce::PathStrokeType::curved;
const juce::PathStrokeType::EndCapStyle kCap = juce::PathStrokeType::rounded;

// Closes the path down to the 0 dB line and back along it, so the fill covers the area between the
// curve and 0 dB.
void closeAlongZero (juce::Path& p, const GraphPaintContext& c)
{
    p.lineTo (c.area.getRight(), c.zeroY());
    p.lineTo (c.area.getX(), c.zeroY());
    p.closeSubPath();
}
} // namespace

float ResponseCurveLayer::curveYAt (float x, float fallback) const noexcept
{
    if (curveY.empty())
        return fallback;

    // Picks the nearest point: with curveX0 = 100 and a step of 2, x = 107 gives 3.5, which rounds
    // to index 4. An x outside the drawn span clamps to the first or last point.
    const auto i = juce::jlimit (0, (int) curveY.size() - 1, (int) std::lround ((x - curveX0) / curveStep));
    return curveY[(size_t) i];
}

void ResponseCurveLayer::drawCurve (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache,
                                    int liveBand)
{
    const auto area = c.area;
    const auto top = area.getY(), bottom = area.getBottom(), w = area.getWidth();
    const auto n = cache.numPoints;

    curveX0 = area.getX();
    curveStep = kCurveStep;
    curveY.clear();
    curveTargetY.clear();
    // One eased slot per column. curveSmoothY is refilled with the zero line whenever this count
    // changes, so after a resize the curve eases up from flat.
    const auto count = (int) std::floor (w / kCurveStep) + 1;

    if ((int) curveSmoothY.size() != count)
        curveSmoothY.assign ((size_t) juce::jmax (0, count), c.zeroY());

    // The first frame uses 1 - e^-0.66 ≈ 0.48. Later frames use a 50 ms time constant: dt = 16 ms
    // gives 1 - e^-0.32 ≈ 0.27. Gaps under 1 ms give about 0.02, and gaps over 200 ms give about
    // 0.98.
    auto exponent = -0.66;

    if (hasUpdate)
    {
        const auto dt = c.nowMs - lastUpdateMs;
        exponent = dt < 1.0 ? -0.02 : dt > 200.0 ? -4.0 : -dt / 50.0;
    }

    lastUpdateMs = c.nowMs;
    hasUpdate = true;
    const auto ease = (float) (1.0 - std::exp (exponent));
    // Under the hand the curve follows much faster, so a drag never feels behind.
    const auto followEase = c.interacting ? 1.0f - std::pow (1.0f - ease, 5.0f) : ease;
    // Cleared here and set again by any point still more than 0.3 px from its target. paint keeps
    // re-rendering the image while it is true.
    curveAnimating = false;
    curvePath.clear();

    for (int k = 0; (float) (k * 2) < w; ++k)
    {
        // The largest deviation of the four grid points this step covers, so a notch or a
        // peak narrower than the step keeps its full depth.
        auto value = 0.0;
        auto magnitude = -1.0;

        // Column k reads cache points 4k to 4k+3, and any index past the end repeats the last
        // point.
        for (int j = 4 * k; j < 4 * k + 4; ++j)
        {
            const auto v = cache.compositeDb[(size_t) juce::jmin (j, n - 1)];

            if (std::abs (v) > magnitude)
            {
                magnitude = std::abs (v);
                value = v;
            }
        }

        const auto yT = juce::jlimit (top, bottom, GraphGeometry::levelToY (area, (float) value, c.rangeDb));
        curveTargetY.push_back (yT);
        auto y = yT;

        if (k < count)
        {
            // A pending snap uses a factor of 1, so every point lands on its target. While
            // interacting the factor is 1 - (1 - ease)^5, so an ease of 0.27 becomes about 0.79.
            const auto e = curveSnap ? 1.0f : followEase;
            auto& s = curveSmoothY[(size_t) k];
            s += (yT - s) * e;

            if (std::abs (s - yT) > 0.3f)
                curveAnimating = true;

            y = s;
        }

        curveY.push_back (y);
        const auto x = area.getX() + (float) (k * 2);

        if (k == 0)
            curvePath.startNewSubPath (x, y);
        else
            curvePath.lineTo (x, y);
    }

    if (curvePath.isEmpty())
        return;

    const auto accent = c.accent;
    auto fillPath = curvePath;
    closeAlongZero (fillPath, c);
    juce::ColourGradient gradient (accent.withAlpha (0.42f), 0.0f, top, accent.withAlpha (0.05f), 0.0f, c.zeroY(), false);
    gradient.addColour (0.5, accent.withAlpha (0.18f));
    g.setGradientFill (gradient);
    g.fillPath (fillPath);

    // The cached image draws every band's fill afresh. A drag draws only the live band afresh,
    // over fills cached for the other bands.
    if (liveBand == kAllBandsLive)
        BandFillLayer::paintAll (g, c, cache);
    else
        fills.paintWithLiveBand (g, c, cache, liveBand, c.scale);

    // While interacting, the two wide glow strokes and the offset highlight are skipped, leaving
    // only the two strokes that are always drawn.
    if (! c.interacting)
    {
        g.setColour (accent.withAlpha (0.06f));
        g.strokePath (curvePath, juce::PathStrokeType (10.0f, kJoint, kCap));
        g.setColour (accent.withAlpha (0.1f));
        g.strokePath (curvePath, juce::PathStrokeType (5.0f, kJoint, kCap));
    }

    g.setColour (accent.withAlpha (0.25f));
    g.strokePath (curvePath, juce::PathStrokeType (2.5f, kJoint, kCap));
    g.setColour (accent.brighter (0.6f).withAlpha (0.9f));
    g.strokePath (curvePath, juce::PathStrokeType (1.0f, kJoint, kCap));

    if (! c.interacting)
    {
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        // A faint white line drawn 1.8 px below the curve.
        g.strokePath (curvePath, juce::PathStrokeType (0.7f, kJoint, kCap), juce::AffineTransform::translation (0.0f, 1.8f));
    }
}

void ResponseCurveLayer::paint (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache)
{
    if (c.area.isEmpty() || cache.numPoints <= 0)
        return;

    // A drag draws straight into the frame at its full density, with the still bands' fills
    // cached: no whole-plot image to clear, fill and stretch every frame.
    if (c.interacting)
    {
        // The live band is the dragged band, or the focused band when nothing is dragged. The
        // image is marked stale, so the first frame after the drag re-renders. A pending snap is
        // consumed by this frame.
        drawCurve (g, c, cache, c.dragBand >= 0 ? c.dragBand : c.focusedBand);
        valid = false;
        curveSnap = false;
        return;
    }

    const auto renderScale = c.scale;
    const Key newKey { c.accent, cache.generation, c.focusedBand, c.dragBand, c.interacting, renderScale };
    const auto size = GraphPaint::imageSize (c.area, renderScale);
    const auto resized = image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight();

    // Re-renders when invalidated, resized, while the curve or the glow is still animating, or
    // when the accent, cache generation, focus, drag or scale changed. Otherwise the previous
    // image is reused.
    if (! valid || resized || curveAnimating || c.glowAnimating || newKey != key)
    {
        if (resized)
            image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        else
            image.clear (image.getBounds());

        juce::Graphics ig (image);
        // Maps plot coordinates to image pixels: the area's top-left becomes the origin, scaled by
        // the display scale.
        ig.addTransform (juce::AffineTransform::translation (-c.area.getX(), -c.area.getY()).scaled (renderScale));
        drawCurve (ig, c, cache, kAllBandsLive);
        // The inked slabs are worked out once per render and reused by every blit until the next
        // render.
        inked = GraphPaint::inkSlabs (image);
        key = newKey;
        valid = true;
        curveSnap = false;
        ++renders;
    }

    // Only the slabs with something on them: a curve is a thin stripe of the whole plot.
    GraphPaint::drawInked (g, image, inked, c.area.getPosition(), renderScale, renderScale, c.glAttached,
                           juce::Graphics::mediumResamplingQuality);
}
