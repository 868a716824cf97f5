/*
 * Draws cached layer images that were rendered at a pixel density above logical units, placed on
 * the physical pixel grid. inkSlabs scans an image once for fixed-width columns holding any
 * non-transparent pixel. drawInked then draws only those columns, or the whole image in one call
 * under OpenGL. imageSize gives the pixel size such an image needs.
 */
#include "editor/graph/GraphPaintContext.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace GraphPaint
{
float physicalScale (juce::Graphics& g)
{
    // The scale is floored at 0.5, so snapping that divides by it stays finite.
    return juce::jmax (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void drawCached (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft, float density, float physical,
                 juce::Graphics::ResamplingQuality quality)
{
    if (! image.isValid())
        return;

    // The saved state restores the caller's opacity and resampling quality on return.
    juce::Graphics::ScopedSaveState save (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (quality);
    // The position is rounded to whole device pixels: at physical scale 2, x 10.3 becomes 21 / 2 =
    // 10.5.
    const auto snap = juce::jmax (0.5f, physical);
    const auto x = std::round (topLeft.x * snap) / snap;
    const auto y = std::round (topLeft.y * snap) / snap;
    // Image pixels are scaled down by the density first, then moved to the snapped position.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / density).translated (x, y));
}

juce::Rectangle<int> imageSize (juce::Rectangle<float> size, float density)
{
    // Sizes round up and never go below 1 pixel: 100.2 units at density 2 give 201 pixels.
    return { 0, 0, juce::jmax (1, (int) std::ceil (size.getWidth() * density)),
             juce::jmax (1, (int) std::ceil (size.getHeight() * density)) };
}

std::vector<juce::Rectangle<int>> inkSlabs (const juce::Image& image)
{
    std::vector<juce::Rectangle<int>> slabs;
    if (! image.isValid())
        return slabs;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Rounds up, so a narrower final slab covers whatever width is left over.
    const auto count = (data.width + kSlabWidth - 1) / kSlabWidth;
    // -1 marks a slab with no inked row found yet.
    std::vector<int> top ((size_t) count, -1), bottom ((size_t) count, -1);

    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = data.getLinePointer (y);
        for (int s = 0; s < count; ++s)
        {
            const auto end = juce::jmin (data.width, (s + 1) * kSlabWidth);
            bool inked = false;
            if (data.pixelStride == 4)
            {
                // Or-ing whole pixels leaves a non-zero alpha byte if any pixel has one.
                std::uint32_t any = 0;
                for (int x = s * kSlabWidth; x < end; ++x)
                {
                    std::uint32_t word;
                    // memcpy reads each pixel as a word without relying on the line's alignment.
                    std::memcpy (&word, line + 4 * x, sizeof (word));
                    any |= word;
                }
                std::uint8_t bytes[4];
                std::memcpy (bytes, &any, sizeof (bytes));
                inked = bytes[juce::PixelARGB::indexA] != 0;
            }
            else
            {
                for (int x = s * kSlabWidth; x < end && ! inked; ++x)
                    inked = reinterpret_cast<const juce::PixelARGB*> (line + x * data.pixelStride)->getAlpha() != 0;
            }

            if (inked)
            {
                // The first inked row is kept, while the last is overwritten on each inked row.
                top[(size_t) s] = top[(size_t) s] < 0 ? y : top[(size_t) s];
                bottom[(size_t) s] = y;
            }
        }
    }

    for (int s = 0; s < count; ++s)
        if (top[(size_t) s] >= 0)
            slabs.push_back ({ s * kSlabWidth, top[(size_t) s], juce::jmin (data.width, (s + 1) * kSlabWidth) - s * kSlabWidth,
                               bottom[(size_t) s] - top[(size_t) s] + 1 });
    return slabs;
}

void drawInked (juce::Graphics& g, const juce::Image& image, const std::vector<juce::Rectangle<int>>& slabs,
                juce::Point<float> topLeft, float density, float physical, bool openGL, juce::Graphics::ResamplingQuality quality)
{
    if (openGL)
    {
        // Under OpenGL the whole image is drawn once if any slab has ink, and nothing is drawn
        // otherwise.
        if (! slabs.empty())
            drawCached (g, image, topLeft, density, physical, quality);
        return;
    }
    for (const auto& slab : slabs)
        drawCachedPart (g, image, slab, topLeft, density, physical, quality);
}

void drawCachedPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part, juce::Point<float> topLeft,
                     float density, float physical, juce::Graphics::ResamplingQuality quality)
{
    part = part.getIntersection (image.getBounds());
    if (part.isEmpty())
        return;
    // part's position is in image pixels, so dividing by density turns it into a logical offset: a
    // slab at x 64 with density 2 lands 32 units right of topLeft.
    drawCached (g, image.getClippedImage (part), topLeft + part.getPosition().toFloat() / density, density, physical, quality);
}
} // namespace GraphPaint
