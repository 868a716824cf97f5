#include "editor/graph/GraphOverlays.h"

#include "editor/graph/GraphGeometry.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

#include <cmath>

namespace GraphOverlays
{
namespace
{
const juce::Colour kLabel { 0xffaeb2bd };
const juce::Colour kLabelBacking { 0xff08090c };

double bandFrequency (int band)
{
    return WeaverEngine::getBandTable()[(size_t) juce::jlimit (0, WeaverEngine::kNumBands - 1, band)].frequency;
}
} // namespace

juce::Range<float> bandwidthSpan (juce::Rectangle<float> area, double fb, double q)
{
    const auto octaves = q > 0.01 ? 0.7 / q : 70.0;
    const auto lo = juce::jmax (20.0, fb * std::pow (2.0, -octaves));
    const auto hi = juce::jmin (22000.0, fb * std::pow (2.0, octaves));
    const auto x1 = juce::jmax (area.getX(), GraphGeometry::freqToX (area, lo));
    const auto x2 = juce::jmin (area.getRight(), GraphGeometry::freqToX (area, hi));
    return x2 > x1 ? juce::Range<float> (x1, x2) : juce::Range<float>();
}

void paintBandwidthHighlight (juce::Graphics& g, const GraphPaintContext& c)
{
    if (! (c.qKnobDragging || c.isolate) || c.engine == nullptr)
        return;

    const auto span = bandwidthSpan (c.area, bandFrequency (c.focusedBand), c.engine->getBandQ (c.focusedBand));

    if (span.isEmpty())
        return;

    const auto top = c.area.getY(), height = c.area.getHeight();
    g.setColour (c.accent.withAlpha (c.isolate ? 0.18f : 0.1f));
    g.fillRect (juce::Rectangle<float> (span.getStart(), top, span.getLength(), height));
    g.setColour (c.accent.withAlpha (c.isolate ? 0.4f : 0.2f));
    g.drawLine (span.getStart(), top, span.getStart(), top + height, 0.75f);
    g.drawLine (span.getEnd(), top, span.getEnd(), top + height, 0.75f);
}

void paintLevelLabels (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto font = WeaverLookAndFeel::getValueFont (8.5f);
    g.setFont (font);

    for (const auto db : { 12, 6, 0, -6, -12 })
    {
        const auto y = GraphGeometry::levelToY (c.area, (float) db);
        const auto text = db > 0 ? "+" + juce::String (db)
                        : db < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-db)
                                 : juce::String ("0");
        auto top = y - 6.0f;

        if (top < c.area.getY() + 1.0f)
            top = c.area.getY() + 1.0f;
        else
            top = juce::jmin (top, c.area.getBottom() - 26.0f);

        const auto left = c.area.getX() + 3.0f;
        const auto w = font.getStringWidthFloat (text);
        const auto cx = left + w * 0.5f, cy = top + 5.5f, rr = w * 0.5f + 5.0f;

        // A dark backing keeps the label readable over a bright curve.
        juce::ColourGradient backing (kLabelBacking.withAlpha (0.9f), cx, cy, kLabelBacking.withAlpha (0.0f), cx + rr, cy, true);
        backing.addColour (0.55, kLabelBacking.withAlpha (0.85f));
        g.setGradientFill (backing);
        g.fillEllipse (cx - rr, cy - 0.9f * rr, 2.0f * rr, 1.8f * rr);

        g.setColour (kLabel.withAlpha (db == 0 ? 0.75f : 0.5f));
        g.drawText (text, juce::Rectangle<float> (left, top, 18.0f, 11.0f), juce::Justification::centredLeft, false);
    }
}

juce::String readoutText (double fb, int type, float gainDb)
{
    auto text = GraphGeometry::roundedFreqString (fb) + " Hz";

    if (type != BandLimits::Bell)
        text << " " << WeaverEngine::getFilterTypeName (type);

    return text + "  " + juce::String (gainDb, 1) + " dB";
}

void paintReadout (juce::Graphics& g, const GraphPaintContext& c)
{
    if (c.engine == nullptr)
        return;

    const auto b = c.focusedBand;
    const auto fb = bandFrequency (b);
    const auto gain = c.engine->getBandGain (b);
    const auto text = readoutText (fb, c.engine->getBandFilterType (b), gain);
    const auto font = WeaverLookAndFeel::getValueFont (10.0f);
    const auto w = font.getStringWidthFloat (text) + 8.0f;
    auto x = GraphGeometry::freqToX (c.area, fb) - w * 0.5f;

    if (x < c.area.getX() + 2.0f)
        x = c.area.getX() + 2.0f;
    else
        x = juce::jmin (x, c.area.getRight() - w - 2.0f);

    const auto ny = GraphGeometry::levelToY (c.area, gain);
    const auto top = ny > c.area.getY() + 20.0f ? ny - 16.0f : ny + 10.0f;
    g.setFont (font);
    g.setColour (c.accent.withAlpha (0.85f));
    g.drawText (text, juce::Rectangle<float> (x, top, w, 12.0f), juce::Justification::centred, false);
}

void paintFades (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto a = c.area;
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), 0.0f, a.getY(),
                                             juce::Colours::transparentBlack, 0.0f, a.getY() + 8.0f, false));
    g.fillRect (juce::Rectangle<float> (a.getX(), a.getY(), a.getWidth(), 8.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), 0.0f, a.getBottom(),
                                             juce::Colours::transparentBlack, 0.0f, a.getBottom() - 8.0f, false));
    g.fillRect (juce::Rectangle<float> (a.getX(), a.getBottom() - 8.0f, a.getWidth(), 8.0f));
}
} // namespace GraphOverlays
