/*
 * get() renders a full-size sprite on a miss and stores it by key. getSized() takes that sprite,
 * shrinks it once to a square of the given pixel size and stores the result in a second map. Each
 * map is emptied whole when it reaches kMaxEntries. A returned reference is good only until a
 * later call or clear() empties its map.
 */
#include "editor/graph/GlowSpriteCache.h"

#include <cmath>

std::uint64_t GlowSpriteCache::keyFor (juce::Colour colour, float intensity, float scale) noexcept
{
    // Scale is kept in hundredths (1.5 → 150), and intensity is rounded to a whole number, so
    // nearby values share a sprite.
    const auto scaleKey = (std::uint64_t) (std::int64_t) std::lround (100.0f * scale);
    const auto colourKey = (std::uint64_t) colour.getARGB() << 32;
    const auto intensityKey = (std::uint64_t) (std::int64_t) std::lround (intensity) << 16;
    return scaleKey ^ colourKey ^ intensityKey;
}

juce::Image GlowSpriteCache::render (juce::Colour colour, float intensity, float scale)
{
    // The sprite is at least 2 px. At scale 1.5 it is ceil(80 × 1.5) = 120 px square.
    const auto px = juce::jmax (2, (int) std::ceil (kSpan * scale));
    juce::Image image (juce::Image::ARGB, px, px, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    // At intensity 20, level is 1, so the ring alphas are 0.05, 0.1, 0.22 and 0.18.
    const auto level = intensity / 20.0f;
    const auto c = kSpan * 0.5f;

    const auto ring = [&] (juce::Colour col, float alpha, float radius)
    {
        // Each ring is a radial gradient from the colour at the centre to transparent at its
        // radius.
        g.setGradientFill (juce::ColourGradient (col.withAlpha (alpha), c, c, juce::Colours::transparentBlack, c + radius, c, true));
        g.fillEllipse (c - radius, c - radius, 2.0f * radius, 2.0f * radius);
    };

    // The widest ring goes first so the smaller, stronger rings blend over it.
    ring (colour, level * 0.05f, 40.0f);
    ring (colour, level * 0.1f, 24.0f);
    ring (colour, level * 0.22f, 14.4f);
    ring (colour.brighter (0.5f), level * 0.18f, 7.2f);
    return image;
}

const juce::Image& GlowSpriteCache::get (juce::Colour colour, float intensity, float scale)
{
    const auto key = keyFor (colour, intensity, scale);

    if (const auto it = sprites.find (key); it != sprites.end())
        return it->second;

    // When full, the cache starts afresh rather than evicting single entries.
    if ((int) sprites.size() >= kMaxEntries)
        sprites.clear();

    return sprites.emplace (key, render (colour, intensity, scale)).first->second;
}

const juce::Image& GlowSpriteCache::getSized (juce::Colour colour, float intensity, float scale, int pixels)
{
    // The size is clamped to 1..1023 so it fits in ten bits.
    pixels = juce::jlimit (1, 1023, pixels);
    // The size takes bits 22-31, clear of the density and intensity below and the colour above.
    const auto key = keyFor (colour, intensity, scale) ^ ((std::uint64_t) pixels << 22);

    if (const auto it = sized.find (key); it != sized.end())
        return it->second;

    const auto& full = get (colour, intensity, scale);

    if ((int) sized.size() >= kMaxEntries)
        sized.clear();

    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // The factor is the target size over the full width. A 120 px sprite shrunk to 30 px uses
        // 0.25.
        g.drawImageTransformed (full, juce::AffineTransform::scale ((float) pixels / (float) full.getWidth()));
    }

    return sized.emplace (key, std::move (image)).first->second;
}
