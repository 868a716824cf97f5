#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <tuple>

// A node's disc drawn once per look and quarter-pixel position: each frame a node is then one
// blit instead of two or three path fills (with 121 shaped bands, most of a drag frame's nodes).
// The centre moves by at most an eighth of a device pixel, which nobody sees.
class NodeDiscSprites
{
public:
    static constexpr int kPhases = 4;   // positions per device pixel, each way
    static constexpr int kMaxEntries = 256;

    enum class Look { Dot, Shaded };

    // The one drawing of a disc at (x, y): a Dot is a flat circle of col at alpha; a Shaded disc
    // has a shadow, a body shaded from light to dark and, when large enough, a highlight.
    static void paint (juce::Graphics&, Look, float x, float y, float r, juce::Colour col, float alpha);

    // paint() through the cache, for a context with `scale` device pixels per logical pixel whose
    // logical origin lies on a device pixel: the centre goes to the nearest quarter device pixel.
    void draw (juce::Graphics&, Look, float x, float y, float r, juce::Colour col, float alpha, float scale);

    size_t size() const noexcept { return sprites.size(); }
    void clear() { sprites.clear(); }

private:
    using Key = std::tuple<int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, int, int>;
    std::map<Key, juce::Image> sprites;
};
