// Faceplate, rack plates, silkscreen legends and the box-filter downsample the plates rely on.

#include "style/WeaverLookAndFeel.h"

#include "style/GrainRandom.h"

#include <vector>

namespace
{
// Components are straight, not premultiplied. readPixel fills them on a 0..255 scale, and the
// plate blending uses 0..1.
struct Rgba
{
    float r, g, b, a;
};

// The straight (un-premultiplied) colour of a source pixel, 0..255 per channel.
Rgba readPixel (const juce::Image::BitmapData& data, juce::Image::PixelFormat format, int x, int y)
{
    // ARGB pixels are stored premultiplied, so they are unpremultiplied before reading. RGB is
    // treated as fully opaque. A single-channel pixel becomes black with that byte as alpha. An
    // unknown format reads as transparent black.
    const auto* p = data.getPixelPointer (x, y);
    switch (format)
    {
        case juce::Image::ARGB:
        {
            auto pixel = *reinterpret_cast<const juce::PixelARGB*> (p);
            pixel.unpremultiply();
            return { (float) pixel.getRed(), (float) pixel.getGreen(), (float) pixel.getBlue(), (float) pixel.getAlpha() };
        }
        case juce::Image::RGB:
        {
            const auto& pixel = *reinterpret_cast<const juce::PixelRGB*> (p);
            return { (float) pixel.getRed(), (float) pixel.getGreen(), (float) pixel.getBlue(), 255.0f };
        }
        case juce::Image::SingleChannel:
            return { 0.0f, 0.0f, 0.0f, (float) *p };
        case juce::Image::UnknownFormat:
        default:
            return { 0.0f, 0.0f, 0.0f, 0.0f };
    }
}

// First and one-past-last source index that destination cell i of n covers.
std::pair<int, int> sourceSpan (int i, int n, int sourceSize)
{
    // The product is taken in 64 bits so i * sourceSize cannot overflow int. For 10 source pixels
    // into 4 cells the spans are 0..2, 2..5, 5..7 and 7..10. When enlarging, jmax still gives
    // every cell at least one pixel, and jmin keeps `last` inside the source.
    const int first = (int) ((std::int64_t) i * sourceSize / n);
    const int last = juce::jmax (first + 1, (int) ((std::int64_t) (i + 1) * sourceSize / n));
    return { first, juce::jmin (last, sourceSize) };
}

// Round to the nearest byte (the plate loops run per device pixel: no library rounding call).
std::uint8_t toByte (float v) { return (std::uint8_t) juce::jlimit (0, 255, (int) (v + 0.5f)); }
} // namespace

// Each output pixel is a box filter: the unweighted mean of the straight colours of its source
// span. An invalid source or a non-positive size returns an invalid image, which callers test with
// isValid.
juce::Image WeaverLookAndFeel::areaDownsample (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    const int sw = source.getWidth(), sh = source.getHeight();
    const auto format = source.getFormat();
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);

    // The image is created uncleared because the loops below write every pixel.
    juce::Image result (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto [y0, y1] = sourceSpan (y, height, sh);
        for (int x = 0; x < width; ++x)
        {
            const auto [x0, x1] = sourceSpan (x, width, sw);
            Rgba sum { 0.0f, 0.0f, 0.0f, 0.0f };
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                {
                    const auto p = readPixel (in, format, sx, sy);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                }
            // A valid source has positive size, so both spans are non-empty and n is at least 1.
            const float n = (float) ((y1 - y0) * (x1 - x0));
            juce::PixelARGB pixel;
            pixel.setARGB (toByte (sum.a / n), toByte (sum.r / n), toByte (sum.g / n), toByte (sum.b / n));
            // The mean is built as straight colour, then premultiplied to match how ARGB images
            // store pixels.
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y)) = pixel;
        }
    }
    return result;
}

//==============================================================================
void WeaverLookAndFeel::paintFaceplate (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (area.isEmpty())
        return;

    g.setColour (faceplate);
    g.fillRect (area);

    // Fixed seed: the grain must not shimmer between repaints.
    GrainRandom random (99);
    // The 600 single-pixel specks are spread over the area, half lighter and half darker. floor
    // snaps each one to whole coordinates. The count is the same for every area size, so larger
    // areas get a sparser grain.
    for (int i = 0; i < 600; ++i)
    {
        const float x = area.getX() + std::floor (random.nextFloat() * area.getWidth());
        const float y = area.getY() + std::floor (random.nextFloat() * area.getHeight());
        const bool light = random.nextFloat() < 0.5f;
        const float amount = random.nextFloat();
        g.setColour (light ? white.withAlpha (amount * 0.025f) : juce::Colours::black.withAlpha (amount * 0.05f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }

    // The shading bands are at most 80 px tall. In areas shorter than 160 px the top and bottom
    // bands overlap, and below 80 px each band spans the whole height.
    const float fade = juce::jmin (80.0f, area.getHeight());
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.08f), area.getY(),
                                                       juce::Colours::transparentBlack, area.getY() + fade));
    g.fillRect (area.withHeight (fade));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, area.getBottom() - fade,
                                                       juce::Colours::black.withAlpha (0.12f), area.getBottom()));
    g.fillRect (area.withTop (area.getBottom() - fade));
}

void WeaverLookAndFeel::paintVelaRackPlate (juce::Graphics& g, juce::Rectangle<float> area, int mirror) const
{
    // Uses velaPlateMap() as the map.
    paintVelaRackPlate (g, area, mirror, velaPlateMap());
}

void WeaverLookAndFeel::paintVelaRackPlate (juce::Graphics& g, juce::Rectangle<float> area, int mirror,
                                            const juce::Image& plateMap) const
{
    if (area.isEmpty())
        return;

    // The plate is built at device resolution, and the scale never goes below 1. For example, a
    // 200 x 100 area at scale 2 gives a 400 x 200 image.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int width = juce::roundToInt (area.getWidth() * scale);
    const int height = juce::roundToInt (area.getHeight() * scale);
    const auto map = areaDownsample (plateMap, width, height);
    // When the map cannot be produced, either because plateMap is invalid or a rounded size is 0,
    // a flat faceplate fill is drawn instead.
    if (! map.isValid())
    {
        g.setColour (faceplate);
        g.fillRect (area);
        return;
    }

    // Blend in straight floats, reading and writing pixels directly: this runs for every device
    // pixel of both plates whenever the background cache is rebuilt.
    const auto channels = [] (juce::Colour c)
    { return Rgba { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0f }; };
    const auto base = channels (juce::Colour (VelaPalette::plateBase));
    const auto tint = channels (accent);
    const auto pale = channels (accentPale);
    const auto mix = [] (Rgba a, Rgba b, float t)
    { return Rgba { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f }; };
    const auto toByte255 = [] (float v) { return toByte (v * 255.0f); };

    juce::Image plate (juce::Image::ARGB, width, height, false);
    {
        const juce::Image::BitmapData in (map, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (plate, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // A non-zero mirror reads each row from the right, flipping the plate
                // horizontally.
                auto m = *reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (mirror != 0 ? width - 1 - x : x, y));
                m.unpremultiply();
                // The map's red channel sets the tint. u runs from 0 to 1.2: up to 1 it blends
                // plateBase toward accent, and above 1 it blends accent at most 20% toward
                // accentPale. For example, red 128 gives u ≈ 0.60, and red 255 gives accent mixed
                // 20% toward pale.
                const float u = 1.2f * (float) m.getRed() * (1.0f / 255.0f);
                auto c = u <= 1.0f ? mix (base, tint, u) : mix (tint, pale, juce::jmin (u - 1.0f, 1.0f));
                // Green then mixes toward white and blue toward black. Because blue is applied
                // last, its darkening acts on the lightened colour.
                c = mix (c, { 1.0f, 1.0f, 1.0f, 1.0f }, (float) m.getGreen() * (1.0f / 255.0f));
                c = mix (c, { 0.0f, 0.0f, 0.0f, 1.0f }, (float) m.getBlue() * (1.0f / 255.0f));
                // Alpha is written as 255, so the straight and premultiplied values are identical
                // and no premultiply step is needed. The map's own alpha does not reach the
                // output.
                reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))->setARGB (255, toByte255 (c.r), toByte255 (c.g), toByte255 (c.b));
            }
    }
    // The image was built at area times scale, so stretching it to the area maps it about 1:1 onto
    // device pixels.
    g.drawImage (plate, area, juce::RectanglePlacement::stretchToFit);
}

void WeaverLookAndFeel::paintSilkscreen (juce::Graphics& g, const juce::Path& path, float shadowOffsetY) const
{
    const auto bounds = path.getBounds();
    // Paths with empty bounds are skipped, which also keeps the gradient below from having a zero
    // span.
    if (path.isEmpty() || bounds.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The shadow is a 55% black copy shifted down by shadowOffsetY. The fill is painted over it
    // with a gradient from silkTop at the path's top to silkBottom at its bottom.
    g.fillPath (path, juce::AffineTransform::translation (0.0f, shadowOffsetY));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::silkTop), bounds.getY(),
                                                       juce::Colour (VelaPalette::silkBottom), bounds.getBottom()));
    g.fillPath (path);
}
