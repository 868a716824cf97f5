#include "editor/graph/BandFillLayer.h"

#include "editor/graph/GraphGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
bool fillable (const BandResponseCache& cache, int b)
{
    const auto n = cache.numPoints;
    return cache.hasResponse[(size_t) b] && (int) cache.bandDb[(size_t) b].size() == n && n > 1;
}

// Fills one band's area.
void fillBand (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache, int b)
{
    if (! fillable (cache, b))
        return;

    const auto& db = cache.bandDb[(size_t) b];
    const auto area = c.area;
    const auto n = cache.numPoints;
    const auto glow = c.bandGlow != nullptr ? (*c.bandGlow)[(size_t) b] : 0.0f;
    const auto pointAt = [&] (int x) { return db[(size_t) juce::jlimit (0, n - 1, (int) std::lround ((float) x / 0.5f))]; };

    // Only the stretch where the band leaves the 0 dB line has any area to fill: the path is
    // built over that stretch (plus a step either side), which draws the same pixels as the
    // whole width at a fraction of the cost with many bands.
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
        return;

    first = juce::jmax (0, first - 3);
    last = juce::jmin ((int) std::ceil (area.getWidth()) - 1, last + 3);
    juce::Path p;

    for (int x = first; x <= last; x += 3)
    {
        const auto y = juce::jlimit (area.getY(), area.getBottom(), GraphGeometry::levelToY (area, pointAt (x), c.rangeDb));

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

// Bands in painting order: the most highlighted last, on top.
std::array<int, BandResponseCache::kNumBands> paintingOrder (const GraphPaintContext& c)
{
    std::array<int, BandResponseCache::kNumBands> order {};
    std::iota (order.begin(), order.end(), 0);

    if (c.bandGlow != nullptr)
        std::stable_sort (order.begin(), order.end(),
                          [&] (int a, int b) { return (*c.bandGlow)[(size_t) a] < (*c.bandGlow)[(size_t) b]; });

    return order;
}

bool severalShaped (const BandResponseCache& cache)
{
    return std::count (cache.hasResponse.begin(), cache.hasResponse.end(), true) > 1;
}
} // namespace

void BandFillLayer::paintAll (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache)
{
    if (! severalShaped (cache))
        return;

    for (const auto b : paintingOrder (c))
        fillBand (g, c, cache, b);
}

void BandFillLayer::fillSignature (Signature& s, const GraphPaintContext& c, const BandResponseCache& cache, int liveBand,
                                   float density) const
{
    constexpr auto kBands = BandResponseCache::kNumBands;
    s.accent = c.accent;
    s.density = density;
    s.rangeDb = c.rangeDb;
    s.liveBand = liveBand;
    s.numPoints = cache.numPoints;
    s.engineGeneration = cache.engineGeneration;
    s.sequences.resize (kBands);
    s.glows.resize (kBands);

    for (int b = 0; b < kBands; ++b)
    {
        const auto i = (size_t) b;
        const auto live = b == liveBand;
        s.sequences[i] = ! live && fillable (cache, b) ? cache.bandSequence[i] : -1;
        s.glows[i] = ! live && c.bandGlow != nullptr ? (*c.bandGlow)[i] : 0.0f;
    }
}

void BandFillLayer::paintWithLiveBand (juce::Graphics& g, const GraphPaintContext& c, const BandResponseCache& cache,
                                       int liveBand, float density)
{
    if (! severalShaped (cache) || c.area.isEmpty())
        return;

    fillSignature (scratch, c, cache, liveBand, density);
    const auto size = GraphPaint::imageSize (c.area, density);
    const auto resized = image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight();

    if (! valid || resized || ! (scratch == signature))
    {
        if (resized)
            image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        else
            image.clear (image.getBounds());

        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::translation (-c.area.getX(), -c.area.getY()).scaled (density));

        for (const auto b : paintingOrder (c))
            if (b != liveBand)
                fillBand (ig, c, cache, b);

        inked = GraphPaint::inkSlabs (image);
        std::swap (signature, scratch);
        valid = true;
        ++renders;
    }

    // Same-coloured translucent fills blend alike in any order, so the moving band on top of
    // the rest looks as it would among them.
    // Fills hug the 0 dB line: blending only the slabs they ink skips much of the plot.
    GraphPaint::drawInked (g, image, inked, c.area.getPosition(), density, density, c.glAttached);

    if (liveBand >= 0 && liveBand < BandResponseCache::kNumBands)
        fillBand (g, c, cache, liveBand);
}
