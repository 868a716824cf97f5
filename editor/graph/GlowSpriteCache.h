#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>

// Pre-rendered node glows, one per (colour, intensity, density): a node's glow is then one image
// draw per frame instead of four radial gradients. Bounded by starting afresh when full.
class GlowSpriteCache
{
public:
    static constexpr int kMaxEntries = 49;
    static constexpr float kSpan = 80.0f;   // logical size of a sprite; its centre is at 40, 40

    // The key packs all three in 64 bits; the colour goes into the upper half.
    static std::uint64_t keyFor (juce::Colour colour, float intensity, float scale) noexcept;

    const juce::Image& get (juce::Colour colour, float intensity, float scale);

    // The same glow shrunk once to `pixels` x `pixels`, so drawing it each frame is a plain blit
    // rather than a per-pixel transformed one. Bounded like the full-size sprites.
    const juce::Image& getSized (juce::Colour colour, float intensity, float scale, int pixels);

    size_t size() const noexcept { return sprites.size(); }
    void clear()
    {
        sprites.clear();
        sized.clear();
    }

    static juce::Image render (juce::Colour colour, float intensity, float scale);

private:
    std::map<std::uint64_t, juce::Image> sprites, sized;
};
