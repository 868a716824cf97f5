#pragma once

#include "style/WeaverLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

// Painting checks on the software renderer: draw into an image, probe colours at points.
namespace paintprobe
{
// An opaque image filled with a background colour.
inline juce::Image canvas (int width, int height, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

// Largest per-channel difference between two colours (0..255), alpha included.
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

// What a colour at some alpha looks like over an opaque background.
inline juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const int d = channelDistance (actual, expected);
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " differs from "
                                         << expected.toDisplayString (true) << " by " << d;
}

inline float luminance (juce::Colour c) { return c.getPerceivedBrightness(); }

// True when the two images have the same size and every pixel matches exactly.
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The rows and columns where the image differs from the background colour.
struct Ink
{
    int top = -1, bottom = -1, left = -1, right = -1;
    bool any() const { return top >= 0; }
};

inline Ink inkBounds (const juce::Image& image, juce::Colour background, int threshold = 24)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (channelDistance (image.getPixelAt (x, y), background) > threshold)
            {
                if (ink.top < 0)
                    ink.top = y, ink.left = x, ink.right = x;
                ink.bottom = y;
                ink.left = juce::jmin (ink.left, x);
                ink.right = juce::jmax (ink.right, x);
            }
    return ink;
}
} // namespace paintprobe

// Keeps JUCE's shared objects (image cache, fonts, message manager) alive around each test.
class PaintTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    WeaverLookAndFeel lookAndFeel;
};
