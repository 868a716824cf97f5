#include "editor/graph/GraphBackgroundLayer.h"

#include "editor/graph/GraphGeometry.h"
#include "style/WeaverLookAndFeel.h"

namespace
{
const juce::Colour kOuterPlate { 0xff16181e };
const juce::Colour kInnerPlate { 0xff08090c };
const juce::Colour kLabel { 0xffaeb2bd };
} // namespace

const std::array<GraphBackgroundLayer::GridLine, 13>& GraphBackgroundLayer::gridLines()
{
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

    if (image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight())
        image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    else
        image.clear (image.getBounds());

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation ((float) -r.getX(), (float) -r.getY()).scaled (c.scale));

    const auto a = r.toFloat().reduced (12.0f, 6.0f);
    g.setColour (kOuterPlate);
    g.fillRoundedRectangle (a, 6.0f);
    g.setColour (kInnerPlate);
    g.fillRoundedRectangle ((float) r.getX() + 13.0f, (float) r.getY() + 7.0f, (float) r.getWidth() - 26.0f,
                            (float) r.getHeight() - 14.0f, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawRoundedRectangle (a.getX() + 0.5f, a.getY() + 0.5f, juce::jmax (0.0f, a.getWidth() - 1.0f),
                            juce::jmax (0.0f, a.getHeight() - 1.0f), 6.0f, 1.0f);

    const auto area = c.area;
    const auto right = area.getRight(), bottom = area.getBottom();
    g.setColour (juce::Colours::white.withAlpha (0.03f));

    for (const auto& line : gridLines())
        g.fillRect (juce::Rectangle<float> (GraphGeometry::freqToX (area, line.hz), area.getY(), 1.0f, area.getHeight()));

    g.setFont (WeaverLookAndFeel::getValueFont (9.0f));
    g.setColour (kLabel.withAlpha (0.62f));

    for (const auto& line : gridLines())
    {
        if (*line.label == 0)
            continue;

        const auto x = GraphGeometry::freqToX (area, line.hz);
        auto left = x - 17.0f;
        auto just = juce::Justification::centred;

        // The end labels lean inwards instead of hanging over the plot's edges.
        if (x - 17.0f < area.getX() + 1.0f)
        {
            left = juce::jmax (area.getX() + 1.0f, x - 2.0f);
            just = juce::Justification::centredLeft;
        }
        else if (x - 17.0f > right - 35.0f)
        {
            left = juce::jmin (right - 35.0f, x - 32.0f);
            just = juce::Justification::centredRight;
        }

        g.drawText (line.label, juce::Rectangle<float> (left, bottom - 13.0f, 34.0f, 11.0f), just, true);
    }

    g.setColour (juce::Colours::white.withAlpha (0.03f));

    for (const auto db : { 12.0f, 6.0f, 0.0f, -6.0f, -12.0f })
    {
        const auto y = GraphGeometry::levelToY (area, db);
        g.fillRect (juce::Rectangle<float> (area.getX() + 22.0f, y, juce::jmax (0.0f, right - area.getX() - 22.0f), 1.0f));
    }

    keyAccent = c.accent;
    valid = true;
    ++renders;
}

void GraphBackgroundLayer::paint (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto size = GraphPaint::imageSize (c.block.toFloat(), c.scale);

    if (! valid || ! image.isValid() || image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight()
        || keyAccent != c.accent)
        render (c);

    GraphPaint::drawCached (g, image, c.block.getPosition().toFloat(), c.scale, c.scale);
}
