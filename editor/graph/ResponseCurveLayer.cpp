#include "editor/graph/ResponseCurveLayer.h"

#include "editor/graph/GraphGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
const juce::PathStrokeType::JointStyle kJoint = juce::PathStrokeType::curved;
const juce::PathStrokeType::EndCapStyle kCap = juce::PathStrokeType::rounded;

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

    const auto i = juce::jlimit (0, (int) curveY.size() - 1, (int) std::lround ((x - curveX0) / curveStep));
    return curveY[(size_t) i];
}

void ResponseCurveLayer::drawCurve (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache)
{
    const auto area = c.area;
    const auto top = area.getY(), bottom = area.getBottom(), w = area.getWidth();
    const auto n = cache.numPoints;

    curveX0 = area.getX();
    curveStep = kCurveStep;
    curveY.clear();
    curveTargetY.clear();
    const auto count = (int) std::floor (w / kCurveStep) + 1;

    if ((int) curveSmoothY.size() != count)
        curveSmoothY.assign ((size_t) juce::jmax (0, count), c.zeroY());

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
    curveAnimating = false;
    curvePath.clear();

    for (int k = 0; (float) (k * 2) < w; ++k)
    {
        // The largest deviation of the four grid points this step covers, so a notch or a
        // peak narrower than the step keeps its full depth.
        auto value = 0.0;
        auto magnitude = -1.0;

        for (int j = 4 * k; j < 4 * k + 4; ++j)
        {
            const auto v = cache.compositeDb[(size_t) juce::jmin (j, n - 1)];

            if (std::abs (v) > magnitude)
            {
                magnitude = std::abs (v);
                value = v;
            }
        }

        const auto yT = juce::jlimit (top, bottom, GraphGeometry::levelToY (area, (float) value));
        curveTargetY.push_back (yT);
        auto y = yT;

        if (k < count)
        {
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

    drawBandFills (g, c, cache);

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
        g.strokePath (curvePath, juce::PathStrokeType (0.7f, kJoint, kCap), juce::AffineTransform::translation (0.0f, 1.8f));
    }
}

void ResponseCurveLayer::drawBandFills (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache)
{
    const auto shaped = std::count (cache.hasResponse.begin(), cache.hasResponse.end(), true);

    if (shaped <= 1)
        return;

    constexpr auto kBands = BandResponseCache::kNumBands;
    std::array<int, kBands> order {};
    std::iota (order.begin(), order.end(), 0);

    // The most highlighted bands are painted last, on top.
    if (c.bandGlow != nullptr)
        std::stable_sort (order.begin(), order.end(),
                          [&] (int a, int b) { return (*c.bandGlow)[(size_t) a] < (*c.bandGlow)[(size_t) b]; });

    const auto area = c.area;
    const auto n = cache.numPoints;

    for (const auto b : order)
    {
        const auto& db = cache.bandDb[(size_t) b];

        if (! cache.hasResponse[(size_t) b] || (int) db.size() != n || n <= 1)
            continue;

        const auto glow = c.bandGlow != nullptr ? (*c.bandGlow)[(size_t) b] : 0.0f;
        const auto pointAt = [&] (int x) { return db[(size_t) juce::jlimit (0, n - 1, (int) std::lround ((float) x / 0.5f))]; };

        // Only the stretch where the band leaves the 0 dB line has any area to fill: the path
        // is built over that stretch (plus a step either side), which draws the same pixels as
        // the whole width at a fraction of the cost with many bands.
        constexpr float kFlatDb = 0.005f;
        auto first = -1, last = -1;

        for (int x = 0; (float) x < area.getWidth(); x += 3)
        {
            if (std::abs (pointAt (x)) > kFlatDb)
            {
                if (first < 0)
                    first = x;

                last = x;
            }
        }

        if (first < 0)
            continue;

        first = juce::jmax (0, first - 3);
        last = juce::jmin ((int) std::ceil (area.getWidth()) - 1, last + 3);
        juce::Path p;

        for (int x = first; x <= last; x += 3)
        {
            const auto y = juce::jlimit (area.getY(), area.getBottom(), GraphGeometry::levelToY (area, pointAt (x)));

            if (x == first)
                p.startNewSubPath (area.getX() + (float) x, y);
            else
                p.lineTo (area.getX() + (float) x, y);
        }

        p.lineTo (area.getX() + (float) last, c.zeroY());
        p.lineTo (area.getX() + (float) first, c.zeroY());
        p.closeSubPath();
        g.setGradientFill (juce::ColourGradient (c.accent.withAlpha (0.14f + 0.26f * glow), 0.0f, area.getY(),
                                                 c.accent.brighter (0.35f * glow).withAlpha (0.02f + 0.04f * glow), 0.0f,
                                                 c.zeroY(), false));
        g.fillPath (p);
    }
}

void ResponseCurveLayer::paint (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache)
{
    if (c.area.isEmpty() || cache.numPoints <= 0)
        return;

    // With OpenGL a drag draws straight to the screen: no image round trip per frame.
    if (c.glAttached && c.interacting)
    {
        drawCurve (g, c, cache);
        valid = false;
        return;
    }

    auto renderScale = c.scale;

    if (! c.glAttached && c.interacting)
    {
        // Software drags render at the logical density to keep the frame rate.
        const auto alt = juce::jmax (1.0f, c.scale / juce::jmax (0.5f, c.guiScale));

        if (alt + 0.001f < c.scale)
            renderScale = alt;
    }

    const Key newKey { c.accent, cache.generation, c.focusedBand, c.dragBand, c.interacting, renderScale };
    const auto size = GraphPaint::imageSize (c.area, renderScale);
    const auto resized = image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight();

    if (! valid || resized || curveAnimating || c.glowAnimating || newKey != key)
    {
        if (resized)
            image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        else
            image.clear (image.getBounds());

        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::translation (-c.area.getX(), -c.area.getY()).scaled (renderScale));
        drawCurve (ig, c, cache);
        key = newKey;
        valid = true;
        curveSnap = false;
        ++renders;
    }

    // The reduced-density drag layer is stretched without filtering: it lives only while the
    // pointer moves, and a filtered stretch of the whole plot costs more than the frame allows.
    GraphPaint::drawCached (g, image, c.area.getPosition(), renderScale, renderScale,
                            renderScale + 0.001f < c.scale ? juce::Graphics::lowResamplingQuality
                                                           : juce::Graphics::mediumResamplingQuality);
}
