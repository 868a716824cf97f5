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
} // namespace GraphPaint
