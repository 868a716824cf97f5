// Node classes, palette and dimming, the glow sprites' keys and bound, the disc sprites against
// the discs drawn directly, the filter glyphs, and a band carried to another place.

#include "editor/graph/BandNodes.h"
#include "editor/graph/FilterIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{
// The base colour: shaped and hovered nodes outside a strip slot use it directly, and the slot
// palette is derived from it.
const juce::Colour kAccent { 0xff64b9f5 };
using Kind = BandNodes::Kind;
} // namespace

TEST (BandNode, ClassFollowsTheFirstRuleThatApplies)
{
    const auto palette = BandNodes::slotPalette (kAccent);

    struct Case
    {
        const char* name;
        BandNodes::BandState state;
        bool dragging, isolate;
        Kind kind;
        juce::Colour colour;
        float radius, glow;
    };

    // The cases show the order of the rules. Focus outranks hover and shape. A drag shrinks a
    // focused node to the 4.0 shaped radius but keeps its colour and glow. Isolating raises a
    // focused glow from 20 to 24. A strip slot whose band is idle stays Idle. A shaped slot band
    // takes its palette colour, while its radius and glow still follow hover and focus.
    const Case cases[] = {
        { "idle", { -1, false, false, false }, false, false, Kind::Idle, juce::Colour (0xff404048), 2.0f, 0.0f },
        { "shaped", { -1, true, false, false }, false, false, Kind::Shaped, kAccent, 4.0f, 10.0f },
        { "hovered", { -1, false, false, true }, false, false, Kind::Hovered, kAccent, 5.5f, 14.0f },
        { "focused", { -1, false, true, false }, false, false, Kind::Focused, juce::Colours::white, 7.0f, 20.0f },
        { "focused, dragging", { -1, true, true, false }, true, false, Kind::Focused, juce::Colours::white, 4.0f, 20.0f },
        { "focused, isolating", { -1, false, true, true }, false, true, Kind::Focused, juce::Colours::white, 7.0f, 24.0f },
        { "strip slot, idle band", { 2, false, false, false }, false, false, Kind::Idle, juce::Colour (0xff404048), 2.0f, 0.0f },
        { "strip slot, shaped", { 0, true, false, false }, false, false, Kind::StripSlot, palette[0], 4.0f, 10.0f },
        { "strip slot, hovered", { 4, true, false, true }, false, false, Kind::StripSlot, palette[4], 5.5f, 14.0f },
        { "strip slot, focused", { 5, true, true, false }, false, false, Kind::StripSlot, palette[5], 7.0f, 20.0f },
        { "strip slot, focused, dragging", { 5, true, true, false }, true, false, Kind::StripSlot, palette[5], 4.0f, 20.0f },
    };

    // Exact float comparisons, since every expected radius and glow is a constant the classifier
    // returns as is.
    for (const auto& c : cases)
    {
        const auto style = BandNodes::classify (c.state, kAccent, c.dragging, c.isolate);
        EXPECT_EQ (style.kind, c.kind) << c.name;
        EXPECT_EQ (style.colour, c.colour) << c.name;
        EXPECT_EQ (style.radiusTarget, c.radius) << c.name;
        EXPECT_EQ (style.glowIntensity, c.glow) << c.name;
    }
}

TEST (BandNode, SlotShadesAndIsolateDimming)
{
    // 0x64 0xb9 0xf5 = 100 185 245: darker by 5/9, 2/3, 5/6, the accent, then towards white.
    const juce::uint32 expected[] = { 0xff376688, 0xff427ba3, 0xff539acc, 0xff64b9f5, 0xff91cdf8, 0xffa9d9fa };
    const auto palette = BandNodes::slotPalette (kAccent);

    // The shades truncate: 100 × 5/9 = 55.6 gives 0x37 = 55, not 56.
    for (size_t s = 0; s < palette.size(); ++s)
        EXPECT_EQ (palette[s].getARGB(), expected[s]) << "slot " << s;

    // The reduced pair comes only when the first flag is set and the second clear; every other
    // combination gets 1.0 and 0.25.
    EXPECT_EQ (BandNodes::dimming (true, false), (std::pair<float, float> { 0.2f, 0.05f }));
    EXPECT_EQ (BandNodes::dimming (true, true), (std::pair<float, float> { 1.0f, 0.25f }));
    EXPECT_EQ (BandNodes::dimming (false, false), (std::pair<float, float> { 1.0f, 0.25f }));
}

TEST (BandNode, SpriteKeysKeepEveryColourApartAndTheCacheStaysBounded)
{
    // Colours that differ only in their top byte: a key built in 32 bits loses it.
    const auto a = GlowSpriteCache::keyFor (juce::Colour (0xff64b9f5), 10.0f, 1.0f);
    const auto b = GlowSpriteCache::keyFor (juce::Colour (0x8064b9f5), 10.0f, 1.0f);
    EXPECT_NE (a, b);
    // Glow size and scale are part of the key as well as the colour.
    EXPECT_NE (a, GlowSpriteCache::keyFor (juce::Colour (0xff64b9f5), 14.0f, 1.0f));
    EXPECT_NE (a, GlowSpriteCache::keyFor (juce::Colour (0xff64b9f5), 10.0f, 2.0f));

    GlowSpriteCache cache;
    const auto& sprite = cache.get (kAccent, 20.0f, 1.5f);
    EXPECT_EQ (sprite.getWidth(), 120);   // 80 logical pixels at 1.5
    // The centre is brighter than a point 40 pixels above it, and the corner is fully clear.
    EXPECT_GT (sprite.getPixelAt (60, 60).getAlpha(), sprite.getPixelAt (60, 20).getAlpha());
    EXPECT_EQ (sprite.getPixelAt (0, 0).getAlpha(), 0);

    // kAccent is already cached, so these kMaxEntries - 1 new colours fill the cache exactly; the
    // next new key clears it and starts again.
    for (int i = 0; i < GlowSpriteCache::kMaxEntries - 1; ++i)
        cache.get (juce::Colour ((juce::uint32) (0xff000000 | (juce::uint32) i)), 10.0f, 1.0f);

    EXPECT_EQ (cache.size(), (size_t) GlowSpriteCache::kMaxEntries);
    cache.get (juce::Colours::red, 10.0f, 1.0f);   // one more starts afresh
    EXPECT_EQ (cache.size(), 1u);

    // A sprite shrunk to its drawn size keeps its bright centre and clear edge, at every size asked.
    for (const auto pixels : { 40, 41, 140 })
    {
        // 41 checks an odd size, where pixels / 2 is 20, one pixel off true centre.
        const auto& sized = cache.getSized (kAccent, 20.0f, 2.0f, pixels);
        ASSERT_EQ (sized.getWidth(), pixels);
        ASSERT_EQ (sized.getHeight(), pixels);
        EXPECT_GT (sized.getPixelAt (pixels / 2, pixels / 2).getAlpha(), sized.getPixelAt (pixels / 2, pixels / 8).getAlpha());
        EXPECT_EQ (sized.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST (BandNode, ADiscFromTheSpritesIsTheDiscDrawnAtTheNearestQuarterPixel)
{
    using Look = NodeDiscSprites::Look;
    // alpha scales the whole disc; 0.2 checks a faint disc against the direct draw.
    struct Case { Look look; float r; juce::Colour colour; float alpha; };
    const Case cases[] = { { Look::Dot, 2.0f, juce::Colour (0xff404048), 0.2125f }, { Look::Shaded, 4.0f, kAccent, 1.0f },
                           { Look::Shaded, 5.5f, kAccent, 0.2f }, { Look::Shaded, 7.0f, juce::Colours::white, 1.0f } };

    // Over an opaque backing, as on screen, at whole and fractional densities.
    const auto drawn = [] (float scale, const std::function<void (juce::Graphics&)>& paint)
    {
        // 40 logical pixels at each density, so 60 device pixels at 1.5.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (40 * scale), juce::roundToInt (40 * scale), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101418));
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
        return image;
    };

    NodeDiscSprites sprites;
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto& c : cases)
            for (const auto& [x, y] : { std::pair { 20.0f, 20.0f }, { 17.13f, 22.61f }, { 20.37f, 18.9f } })
            {
                const auto viaSprite = drawn (scale, [&] (juce::Graphics& g) {
                    g.setColour (juce::Colours::red.withAlpha (0.1f));   // the last colour set must not dim the disc
                    sprites.draw (g, c.look, x, y, c.r, c.colour, c.alpha, scale);
                });
                // Snaps a logical coordinate to the sprite grid of 1/(scale · kPhases). With four
                // phases, as the test name has it, 17.13 at scale 1.5 becomes round(102.78)/6 =
                // 103/6 ≈ 17.167.
                const auto snap = [&] (float v) { return std::round (v * scale * NodeDiscSprites::kPhases) / (scale * NodeDiscSprites::kPhases); };
                const auto direct = drawn (scale, [&] (juce::Graphics& g) { NodeDiscSprites::paint (g, c.look, snap (x), snap (y), c.r, c.colour, c.alpha); });

                // Rounding through the sprite's own pixels, and a tiny highlight rasterised a little
                // differently away from the origin: a few edge pixels at most.
                auto worst = 0, apart = 0;
                for (int py = 0; py < direct.getHeight(); ++py)
                    for (int px = 0; px < direct.getWidth(); ++px)
                    {
                        const auto p = viaSprite.getPixelAt (px, py), q = direct.getPixelAt (px, py);
                        // d is the largest channel difference at this pixel; worst tracks the
                        // maximum over the image and apart counts pixels off by more than 3.
                        auto d = 0;
                        for (const auto e : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                            d = std::max (d, std::abs (e));
                        worst = std::max (worst, d);
                        apart += d > 3 ? 1 : 0;
                    }
                EXPECT_LE (worst, 24) << "radius " << c.r << " at " << x << ", " << y << ", scale " << scale;
                EXPECT_LE (apart, 4) << "radius " << c.r << " at " << x << ", " << y << ", scale " << scale;
            }

    // Every look, quarter-pixel position and density is its own sprite; the cache stays bounded.
    EXPECT_EQ (sprites.size(), (size_t) (3 * 4 * 3));
    juce::Image scratch (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (scratch);
    // i % 4 and i / 4 % 4 step through sixteen quarter-pixel offsets, and each i is a new colour,
    // so every draw is a fresh key pressing on the bound.
    for (int i = 0; i < NodeDiscSprites::kMaxEntries; ++i)
        sprites.draw (g, Look::Dot, 10.0f + 0.25f * (float) (i % 4), 10.0f + 0.25f * (float) (i / 4 % 4), 2.0f,
                      juce::Colour ((juce::uint32) (0xff000000 | (juce::uint32) i)), 1.0f, 1.0f);
    EXPECT_LE (sprites.size(), (size_t) NodeDiscSprites::kMaxEntries);
}

TEST (BandNode, GlyphsSpanTheirSizeAndUnknownTypesDrawNothing)
{
    // Types 0 to 6 each span the full size around the centre: 50 ± 10 gives 40 to 60.
    for (int type = 0; type < 7; ++type)
    {
        const auto bounds = FilterIcon::makePath (50.0f, 40.0f, type, 10.0f).getBounds();
        EXPECT_NEAR (bounds.getX(), 40.0f, 0.01f) << type;
        EXPECT_NEAR (bounds.getRight(), 60.0f, 0.01f) << type;
    }

    // The all-pass circle is h = 0.6 s across, centred on the node.
    const auto circle = FilterIcon::makePath (50.0f, 40.0f, 7, 10.0f).getBounds();
    // 0.6 × 10 = 6 across.
    EXPECT_NEAR (circle.getWidth(), 6.0f, 0.01f);
    EXPECT_NEAR (circle.getCentreY(), 40.0f, 0.01f);

    // A notch dips below the centre line, a band pass rises above it.
    EXPECT_NEAR (FilterIcon::makePath (50.0f, 40.0f, 5, 10.0f).getBounds().getBottom(), 44.8f, 0.01f);
    EXPECT_NEAR (FilterIcon::makePath (50.0f, 40.0f, 6, 10.0f).getBounds().getY(), 34.0f, 0.01f);

    // Outside 0 to 7 there is no glyph; 7 itself is the circle.
    for (const auto type : { -1, 8, 100 })
        EXPECT_TRUE (FilterIcon::makePath (50.0f, 40.0f, type, 10.0f).isEmpty());
}

TEST (BandNode, CarriedBandKeepsItsLookAndTheOldPlaceGoesIdle)
{
    BandNodes nodes;
    // Indexed by band; carry moves an entry along with the node.
    std::array<float, BandNodes::kNumBands> glow {};
    glow[10] = 0.8f;

    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    GraphPaintContext c;
    c.area = { 0, 0, 400, 200 };
    c.accent = kAccent;
    c.focusedBand = 10;
    // The lambda returns its second argument unchanged.
    nodes.paint (g, c, [] (float, float fallback) { return fallback; });
    // The first paint jumps straight to the target radius rather than growing towards it.
    EXPECT_EQ (nodes.getRadius (10), 7.0f);   // the first paint shows the final size
    EXPECT_EQ (nodes.getRadius (11), 2.0f);

    // Moves the radius and glow from 10 to 11 and leaves 10 at the idle radius of 2 with no glow.
    nodes.carry (10, 11, glow);
    EXPECT_EQ (nodes.getRadius (11), 7.0f);
    EXPECT_EQ (glow[11], 0.8f);
    EXPECT_EQ (nodes.getRadius (10), 2.0f);
    EXPECT_EQ (glow[10], 0.0f);
}
