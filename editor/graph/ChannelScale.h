#pragma once

#include <juce_graphics/juce_graphics.h>

// Node shades derived from one colour in whole-number channel steps, so every shade of a colour
// comes out the same wherever it is drawn.
namespace ChannelScale
{
// Each channel times num / den (darker for num < den).
inline juce::Colour scaled (juce::Colour c, int num, int den)
{
    const auto f = [&] (juce::uint8 v) { return (juce::uint8) ((int) v * num / den); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}

// Each channel's distance from white times num / den (lighter for num < den).
inline juce::Colour towardsWhite (juce::Colour c, int num, int den)
{
    const auto f = [&] (juce::uint8 v) { return (juce::uint8) (255 - (255 - (int) v) * num / den); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}
} // namespace ChannelScale
