#include "editor/graph/GraphPaintContext.h"

#include <cmath>

namespace GraphPaint
{
float physicalScale (juce::Graphics& g)
{
    return juce::jmax (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void drawCached (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft, float density, float physical,
                 juce::Graphics::ResamplingQuality quality)
{
    if (! image.isValid())
        return;

    juce::Graphics::ScopedSaveState save (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (quality);
    const auto snap = juce::jmax (0.5f, physical);
    const auto x = std::round (topLeft.x * snap) / snap;
    const auto y = std::round (topLeft.y * snap) / snap;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / density).translated (x, y));
}

juce::Rectangle<int> imageSize (juce::Rectangle<float> size, float density)
{
    return { 0, 0, juce::jmax (1, (int) std::ceil (size.getWidth() * density)),
             juce::jmax (1, (int) std::ceil (size.getHeight() * density)) };
}

juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int left = data.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = data.getLinePointer (y);
        int first = -1, last = -1;
        for (int x = 0; x < data.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (line + x * data.pixelStride)->getAlpha() != 0)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        if (first < 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        left = juce::jmin (left, first);
        right = juce::jmax (right, last);
    }
    return top < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

void drawCachedPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part, juce::Point<float> topLeft,
                     float density, float physical, juce::Graphics::ResamplingQuality quality)
{
    part = part.getIntersection (image.getBounds());
    if (part.isEmpty())
        return;
    drawCached (g, image.getClippedImage (part), topLeft + part.getPosition().toFloat() / density, density, physical, quality);
}
} // namespace GraphPaint
