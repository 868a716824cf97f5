// The drag's cached band fills: they must look like every band drawn afresh, and a change to any
// band other than the moving one must reach the picture. The cached images' inked slabs must draw
// what the whole image draws.

#include "editor/graph/BandFillLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
struct FillRig
{
    FillRig()
    {
        engine.prepare ({ 48000.0, 512, 2 });
        context.area = { 10.0f, 10.0f, 600.0f, 200.0f };
        context.accent = juce::Colour (0xff64b9f5);
        context.bandGlow = &glow;
    }

    void setGain (int band, float db)
    {
        engine.setBandGain (band, db);
        cache.refresh (context.area.getWidth(), { engine, -1, nullptr });
    }

    juce::Image draw (bool cached, float scale)
    {
        // Over the plot's opaque backing, as on screen.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (620 * scale), juce::roundToInt (220 * scale), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff08090c));
        g.addTransform (juce::AffineTransform::scale (scale));

        if (cached)
            layer.paintWithLiveBand (g, context, cache, liveBand, scale);
        else
            BandFillLayer::paintAll (g, context, cache);

        return image;
    }

    // Largest difference of any channel between two images.
    static int maxDifference (const juce::Image& a, const juce::Image& b)
    {
        auto worst = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(),
                                      p.getAlpha() - q.getAlpha() })
                    worst = juce::jmax (worst, std::abs (d));
            }

        return worst;
    }

    WeaverEngine engine { false, true };
    BandResponseCache cache;
    std::array<float, BandResponseCache::kNumBands> glow {};
    GraphPaintContext context;
    BandFillLayer layer;
    int liveBand = 50;
};
} // namespace

TEST (GraphBandFill, CachedFillsLookLikeEveryBandDrawnAfresh)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        FillRig rig;

        for (const auto& [band, db] : { std::pair { 30, 6.0f }, { 45, -4.0f }, { 50, 5.0f }, { 52, 3.0f }, { 90, -8.0f } })
            rig.setGain (band, db);

        rig.glow[52] = 0.7f;   // a highlighted neighbour, drawn brighter
        EXPECT_LE (FillRig::maxDifference (rig.draw (true, scale), rig.draw (false, scale)), 3) << "scale " << scale;

        // The moving band changes every frame; the still ones are not redrawn for it.
        const auto renders = rig.layer.getRenderCount();
        rig.setGain (50, -6.0f);
        EXPECT_LE (FillRig::maxDifference (rig.draw (true, scale), rig.draw (false, scale)), 3) << "scale " << scale;
        EXPECT_EQ (rig.layer.getRenderCount(), renders);
    }
}

TEST (GraphBandFill, ChangesToStillBandsReachTheCachedImage)
{
    FillRig rig;
    rig.setGain (30, 6.0f);
    rig.setGain (50, 5.0f);
    rig.setGain (90, -8.0f);
    rig.draw (true, 1.0f);

    // A band moved by automation, a new band, a band going flat, a glow fading and a new accent:
    // each must show in the next frame exactly as a fresh drawing shows it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        { "gain", [&] { rig.setGain (90, 4.0f); } },
        { "new band", [&] { rig.setGain (70, -5.0f); } },
        { "flat", [&] { rig.setGain (30, 0.0f); } },
        { "glow", [&] { rig.glow[70] = 1.0f; } },
        { "accent", [&] { rig.context.accent = juce::Colour (0xfff5a964); } },
        { "another live band", [&] { rig.liveBand = 90; } },
    };

    for (const auto& [name, change] : changes)
    {
        change();
        EXPECT_LE (FillRig::maxDifference (rig.draw (true, 1.0f), rig.draw (false, 1.0f)), 3) << name;
    }
}

TEST (GraphPaint, TheInkedSlabsHoldAllInkAndDrawWhatTheWholeImageDraws)
{
    // A curve wandering up and down, a faint pixel in the narrow last slab, one at the origin,
    // and columns with nothing on them.
    juce::Image image (juce::Image::ARGB, 300, 120, true);
    {
        juce::Graphics g (image);
        juce::Path curve;
        curve.startNewSubPath (0.0f, 60.0f);
        for (int x = 0; x < 100; x += 4)
            curve.lineTo ((float) x, 60.0f + 40.0f * std::sin ((float) x * 0.07f));
        g.setColour (juce::Colours::orange.withAlpha (0.6f));
        g.strokePath (curve, juce::PathStrokeType (3.0f));
        g.fillRect (200, 30, 40, 10);
    }
    image.setPixelAt (299, 119, juce::Colour::fromRGBA (255, 255, 255, 1));
    image.setPixelAt (0, 0, juce::Colour::fromRGBA (255, 255, 255, 1));

    const auto slabs = GraphPaint::inkSlabs (image);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto held = std::any_of (slabs.begin(), slabs.end(), [&] (auto r) { return r.contains (x, y); });
            EXPECT_TRUE (image.getPixelAt (x, y).getAlpha() == 0 || held) << x << ", " << y;
        }
    for (const auto& r : slabs)
    {
        // Tight: ink on the first and last row of each slab; none over columns with nothing on them.
        const auto rowInked = [&] (int y)
        {
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;
            return false;
        };
        EXPECT_TRUE (rowInked (r.getY()) && rowInked (r.getBottom() - 1)) << r.toString();
        EXPECT_FALSE (r.getX() >= 104 && r.getRight() <= 200) << r.toString();
    }
    EXPECT_LT (std::accumulate (slabs.begin(), slabs.end(), 0, [] (int a, auto r) { return a + r.getWidth() * r.getHeight(); }),
               image.getWidth() * image.getHeight() / 2);

    for (const auto density : { 1.0f, 2.0f })
    {
        const auto drawn = [&] (bool parts)
        {
            juce::Image out (juce::Image::ARGB, juce::roundToInt (340 * density), juce::roundToInt (160 * density), true);
            juce::Graphics g (out);
            juce::Random random (7);
            for (int y = 0; y < out.getHeight(); y += 3)
                for (int x = 0; x < out.getWidth(); x += 3)
                    out.setPixelAt (x, y, juce::Colour (0xff000000 | (juce::uint32) random.nextInt (0xffffff)));
            g.addTransform (juce::AffineTransform::scale (density));
            const juce::Point<float> topLeft (10.3f, 5.7f);
            if (parts)
                GraphPaint::drawInked (g, image, slabs, topLeft, density, density, false);
            else
                GraphPaint::drawCached (g, image, topLeft, density, density);
            return out;
        };
        EXPECT_EQ (FillRig::maxDifference (drawn (true), drawn (false)), 0) << "density " << density;
    }
}
