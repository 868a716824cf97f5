// Node classes, palette and dimming, the glow sprites' keys and bound, the filter glyphs, and a
// band carried to another place.

#include "editor/graph/BandNodes.h"
#include "editor/graph/FilterIcon.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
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

    for (size_t s = 0; s < palette.size(); ++s)
        EXPECT_EQ (palette[s].getARGB(), expected[s]) << "slot " << s;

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
    EXPECT_NE (a, GlowSpriteCache::keyFor (juce::Colour (0xff64b9f5), 14.0f, 1.0f));
    EXPECT_NE (a, GlowSpriteCache::keyFor (juce::Colour (0xff64b9f5), 10.0f, 2.0f));

    GlowSpriteCache cache;
    const auto& sprite = cache.get (kAccent, 20.0f, 1.5f);
    EXPECT_EQ (sprite.getWidth(), 120);   // 80 logical pixels at 1.5
    EXPECT_GT (sprite.getPixelAt (60, 60).getAlpha(), sprite.getPixelAt (60, 20).getAlpha());
    EXPECT_EQ (sprite.getPixelAt (0, 0).getAlpha(), 0);

    for (int i = 0; i < GlowSpriteCache::kMaxEntries - 1; ++i)
        cache.get (juce::Colour ((juce::uint32) (0xff000000 | (juce::uint32) i)), 10.0f, 1.0f);

    EXPECT_EQ (cache.size(), (size_t) GlowSpriteCache::kMaxEntries);
    cache.get (juce::Colours::red, 10.0f, 1.0f);   // one more starts afresh
    EXPECT_EQ (cache.size(), 1u);

    // A sprite shrunk to its drawn size keeps its bright centre and clear edge, at every size asked.
    for (const auto pixels : { 40, 41, 140 })
    {
        const auto& sized = cache.getSized (kAccent, 20.0f, 2.0f, pixels);
        ASSERT_EQ (sized.getWidth(), pixels);
        ASSERT_EQ (sized.getHeight(), pixels);
        EXPECT_GT (sized.getPixelAt (pixels / 2, pixels / 2).getAlpha(), sized.getPixelAt (pixels / 2, pixels / 8).getAlpha());
        EXPECT_EQ (sized.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST (BandNode, GlyphsSpanTheirSizeAndUnknownTypesDrawNothing)
{
    for (int type = 0; type < 7; ++type)
    {
        const auto bounds = FilterIcon::makePath (50.0f, 40.0f, type, 10.0f).getBounds();
        EXPECT_NEAR (bounds.getX(), 40.0f, 0.01f) << type;
        EXPECT_NEAR (bounds.getRight(), 60.0f, 0.01f) << type;
    }

    // The all-pass circle is h = 0.6 s across, centred on the node.
    const auto circle = FilterIcon::makePath (50.0f, 40.0f, 7, 10.0f).getBounds();
    EXPECT_NEAR (circle.getWidth(), 6.0f, 0.01f);
    EXPECT_NEAR (circle.getCentreY(), 40.0f, 0.01f);

    // A notch dips below the centre line, a band pass rises above it.
    EXPECT_NEAR (FilterIcon::makePath (50.0f, 40.0f, 5, 10.0f).getBounds().getBottom(), 44.8f, 0.01f);
    EXPECT_NEAR (FilterIcon::makePath (50.0f, 40.0f, 6, 10.0f).getBounds().getY(), 34.0f, 0.01f);

    for (const auto type : { -1, 8, 100 })
        EXPECT_TRUE (FilterIcon::makePath (50.0f, 40.0f, type, 10.0f).isEmpty());
}

TEST (BandNode, CarriedBandKeepsItsLookAndTheOldPlaceGoesIdle)
{
    BandNodes nodes;
    std::array<float, BandNodes::kNumBands> glow {};
    glow[10] = 0.8f;

    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    GraphPaintContext c;
    c.area = { 0, 0, 400, 200 };
    c.accent = kAccent;
    c.focusedBand = 10;
    nodes.paint (g, c, [] (float, float fallback) { return fallback; });
    EXPECT_EQ (nodes.getRadius (10), 7.0f);   // the first paint shows the final size
    EXPECT_EQ (nodes.getRadius (11), 2.0f);

    nodes.carry (10, 11, glow);
    EXPECT_EQ (nodes.getRadius (11), 7.0f);
    EXPECT_EQ (glow[11], 0.8f);
    EXPECT_EQ (nodes.getRadius (10), 2.0f);
    EXPECT_EQ (glow[10], 0.0f);
}
