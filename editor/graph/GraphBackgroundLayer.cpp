/*
 * render() draws the outer and inner plates, a faint border and the grid into one image sized to
 * the block at the physical scale. It then records the accent and range it used. paint() blits
 * that image and re-renders when it was invalidated, resized, or drawn with another accent or
 * range. A paint clipped inside the opaque interior skips the image and fills the plate colour and
 * grid directly. paintGrid() serves both paths.
 */
#include "editor/graph/GraphBackgroundLayer.h"

#include "editor/graph/GraphGeometry.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace
{
const juce::Colour kOuterPlate { VelaPalette::graphOuterPlate };
const juce::Colour kInnerPlate { VelaPalette::graphPlate };
} // namespace

const std::array<GraphBackgroundLayer::GridLine, 13>& GraphBackgroundLayer::gridLines()
{
    // There are 13 lines; an entry with an empty label gets a line without text.
    static const std::array<GridLine, 13> lines { { { 20, "20" }, { 30, "" }, { 50, "50" }, { 100, "100" },
                                                    { 200, "200" }, { 300, "" }, { 500, "500" }, { 1000, "1k" },
                                                    { 2000, "2k" }, { 3000, "" }, { 5000, "5k" }, { 10000, "10k" },
                                                    { 20000, "20k" } } };
    return lines;
}

void GraphBackgroundLayer::render (const GraphPaintContext& c)
{
    const auto r = c.block;
    const auto size = GraphPaint::imageSize (r.toFloat(), c.scale);

    // A same-size image is reused and cleared; a new one is made only when the size changes.
    if (image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight())
        image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    else
        image.clear (image.getBounds());

    juce::Graphics g (image);
    // Drawing uses component coordinates: the block moves to the origin and is scaled to physical
    // pixels.
    g.addTransform (juce::AffineTransform::translation ((float) -r.getX(), (float) -r.getY()).scaled (c.scale));

    // The outer plate is inset 12 × 6 and the inner one 13 × 7, leaving a 1 px rim of outer plate
    // around the inner.
    const auto a = r.toFloat().reduced (12.0f, 6.0f);
    g.setColour (kOuterPlate);
    g.fillRoundedRectangle (a, 6.0f);
    g.setColour (kInnerPlate);
    g.fillRoundedRectangle (r.reduced (kInnerInsetX, kInnerInsetY).toFloat(), (float) kInnerCorner);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    // The border is inset half a pixel so its 1 px line lands on pixel centres. jmax keeps the
    // size at zero for a tiny block.
    g.drawRoundedRectangle (a.getX() + 0.5f, a.getY() + 0.5f, juce::jmax (0.0f, a.getWidth() - 1.0f),
                            juce::jmax (0.0f, a.getHeight() - 1.0f), 6.0f, 1.0f);

    paintGrid (g, c);

    keyAccent = c.accent;
    keyRange = c.rangeDb;
    valid = true;
    ++renders;
}

void GraphBackgroundLayer::paintGrid (juce::Graphics& g, const GraphPaintContext& c)
{
    // The grid covers the plot area, not the whole block.
    const auto area = c.area;
    const auto right = area.getRight();
    g.setColour (juce::Colours::white.withAlpha (0.03f));

    for (const auto& line : gridLines())
        g.fillRect (juce::Rectangle<float> (GraphGeometry::freqToX (area, line.hz), area.getY(), 1.0f, area.getHeight()));

    for (const auto step : { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f })
    {
        // The five lines sit at full range up and down, half range and 0 dB. With rangeDb 12 that
        // gives +12, +6, 0, -6 and -12 dB.
        const auto y = GraphGeometry::levelToY (area, step * c.rangeDb, c.rangeDb);
        // Level lines start 22 px in from the plot's left edge.
        g.fillRect (juce::Rectangle<float> (area.getX() + 22.0f, y, juce::jmax (0.0f, right - area.getX() - 22.0f), 1.0f));
    }
}

void GraphBackgroundLayer::paint (juce::Graphics& g, const GraphPaintContext& c)
{
    // A frame inside the inner plate (the spectrum moving, a drag) sees only the plate's colour
    // and the grid: filling and drawing those costs a fraction of blending the whole cached image.
    if (opaqueInterior (c.block).contains (g.getClipBounds()))
    {
        g.setColour (kInnerPlate);
        g.fillRect (g.getClipBounds());
        paintGrid (g, c);
        return;
    }

    const auto size = GraphPaint::imageSize (c.block.toFloat(), c.scale);

    // The range is compared exactly, so any change to it redraws the image.
    if (! valid || ! image.isValid() || image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight()
        || keyAccent != c.accent || keyRange != c.rangeDb)
        render (c);

    GraphPaint::drawCached (g, image, c.block.getPosition().toFloat(), c.scale, c.scale);
}
