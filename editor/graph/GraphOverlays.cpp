/*
 * Paints the layers over the curve from a GraphPaintContext. These are the focused band's
 * bandwidth highlight, the level and frequency labels on dark backings, the focused band's
 * readout, the match preview lines and the edge fades. Frequencies come from the engine's band
 * table and levels go through GraphGeometry with the context's range. The readout's box and click
 * regions come from readout(), which paintReadout also uses, so what is painted matches what is
 * hit-tested.
 */
#include "editor/graph/GraphOverlays.h"

#include "editor/graph/GraphGeometry.h"
#include "engine/FrequencyTable.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"
#include "editor/graph/GraphBackgroundLayer.h"

#include <algorithm>
#include <cmath>

namespace GraphOverlays
{
namespace
{
const juce::Colour kLabel { VelaPalette::graphLabel };
const juce::Colour kLabelBacking { VelaPalette::graphPlate };

double bandFrequency (int band)
{
    // The index is clamped, so an out-of-range band reads the nearest end band.
    return WeaverEngine::getBandTable()[(size_t) juce::jlimit (0, WeaverEngine::kNumBands - 1, band)].frequency;
}
} // namespace

juce::Range<float> bandwidthSpan (juce::Rectangle<float> area, double fb, double q)
{
    // The span is 0.7 / q octaves on each side: fb 1000 Hz with q 0.7 covers 500 to 2000 Hz. A Q
    // at or under 0.01 gives 70 octaves, which covers the whole plot.
    const auto octaves = q > 0.01 ? 0.7 / q : 70.0;
    const auto lo = juce::jmax (20.0, fb * std::pow (2.0, -octaves));
    const auto hi = juce::jmin (22000.0, fb * std::pow (2.0, octaves));
    // Both ends are clamped to the plot; an empty Range results when they meet or cross.
    const auto x1 = juce::jmax (area.getX(), GraphGeometry::freqToX (area, lo));
    const auto x2 = juce::jmin (area.getRight(), GraphGeometry::freqToX (area, hi));
    return x2 > x1 ? juce::Range<float> (x1, x2) : juce::Range<float>();
}

void paintBandwidthHighlight (juce::Graphics& g, const GraphPaintContext& c)
{
    // Drawn only while the Q knob is dragged or the band is isolated, and only with an engine to
    // read Q from.
    if (! (c.qKnobDragging || c.isolate) || c.engine == nullptr)
        return;

    const auto span = bandwidthSpan (c.area, bandFrequency (c.focusedBand), c.engine->getBandQ (c.focusedBand));

    if (span.isEmpty())
        return;

    const auto top = c.area.getY(), height = c.area.getHeight();
    // Isolation draws the fill and edges at about twice the opacity of a Q-knob drag.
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

    // Labels sit at ±range, ±range/2 and 0; integer division turns a 6 dB range into ±3.
    const auto range = juce::roundToInt (c.rangeDb);
    for (const auto db : { range, range / 2, 0, -range / 2, -range })
    {
        const auto y = GraphGeometry::levelToY (c.area, (float) db, c.rangeDb);
        const auto text = db > 0 ? "+" + juce::String (db)
                        : db < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-db)
                                 : juce::String ("0");
        auto top = y - 6.0f;

        // The top label is held 1 px inside the plot's top. The others stay at or above bottom −
        // 26, which ends above the frequency-label row that starts at bottom − 13.
        if (top < c.area.getY() + 1.0f)
            top = c.area.getY() + 1.0f;
        else
            top = juce::jmin (top, c.area.getBottom() - 26.0f);

        const auto left = c.area.getX() + 3.0f;
        const auto w = font.getStringWidthFloat (text);
        // cx, cy is the centre of the text; rr is half its width plus 5 px, the radius of the
        // backing.
        const auto cx = left + w * 0.5f, cy = top + 5.5f, rr = w * 0.5f + 5.0f;

        // A dark backing keeps the label readable over a bright curve.
        juce::ColourGradient backing (kLabelBacking.withAlpha (0.9f), cx, cy, kLabelBacking.withAlpha (0.0f), cx + rr, cy, true);
        backing.addColour (0.55, kLabelBacking.withAlpha (0.85f));
        g.setGradientFill (backing);
        // The ellipse is 0.9 rr tall each way and fades out towards rr, leaving a soft oval behind
        // the text.
        g.fillEllipse (cx - rr, cy - 0.9f * rr, 2.0f * rr, 1.8f * rr);

        g.setColour (kLabel.withAlpha (db == 0 ? VelaPalette::graphZeroLabelAlpha : VelaPalette::graphLabelAlpha));
        g.drawText (text, juce::Rectangle<float> (left, top, 18.0f, 11.0f), juce::Justification::centredLeft, false);
    }
}

void paintFrequencyLabels (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto area = c.area;
    const auto right = area.getRight(), bottom = area.getBottom();
    const auto font = WeaverLookAndFeel::getValueFont (9.0f);
    g.setFont (font);

    for (const auto& line : GraphBackgroundLayer::gridLines())
    {
        // Grid lines whose label string is empty get no text.
        if (*line.label == 0)
            continue;

        const auto x = GraphGeometry::freqToX (area, line.hz);
        // Each label's box is 34 px wide and centred on its line.
        auto left = x - 17.0f;
        auto just = juce::Justification::centred;

        // The end labels lean inwards instead of hanging over the plot's edges.
        if (x - 17.0f < area.getX() + 1.0f)
        {
            // Near the left edge the box starts 2 px left of the line, never before the plot's
            // left plus 1, and the text is left-aligned.
            left = juce::jmax (area.getX() + 1.0f, x - 2.0f);
            just = juce::Justification::centredLeft;
        }
        else if (x - 17.0f > right - 35.0f)
        {
            // Near the right edge the box ends no further right than the plot's right minus 1,
            // since right − 35 + 34 = right − 1.
            left = juce::jmin (right - 35.0f, x - 32.0f);
            just = juce::Justification::centredRight;
        }

        // Over the curve, on a backing of the plate: a curve clamped at the bottom never hides one.
        const juce::Rectangle<float> box (left, bottom - 13.0f, 34.0f, 11.0f);
        const auto w = font.getStringWidthFloat (line.label) + 6.0f;
        // The backing follows the text's width plus 6 px, not the box. textLeft estimates where
        // the text starts under each justification so the backing sits under it.
        const auto textLeft = just == juce::Justification::centredLeft ? box.getX()
                            : just == juce::Justification::centredRight ? box.getRight() - w + 6.0f
                                                                        : box.getCentreX() - (w - 6.0f) * 0.5f;
        g.setColour (kLabelBacking.withAlpha (0.85f));
        // The backing starts 3 px left of the text; with the 6 px added to w it also extends 3 px
        // past its right end.
        g.fillRoundedRectangle (juce::Rectangle<float> (textLeft - 3.0f, box.getY() - 0.5f, w, box.getHeight() + 1.0f), 2.5f);
        g.setColour (kLabel.withAlpha (VelaPalette::graphLabelAlpha));
        g.drawText (line.label, box, just, true);
    }
}

juce::String readoutPrefix (int band, double fb, int type)
{
    // The band's note always leads: "A4 · 440 Hz".
    auto text = juce::String (FrequencyTable::bandName (band)) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "))
              + GraphGeometry::roundedFreqString (fb) + " Hz";

    // A Bell shows no type name; other types append theirs after the frequency.
    if (type != BandLimits::Bell)
        text << " " << WeaverEngine::getFilterTypeName (type);

    return text;
}

juce::String readoutText (int band, double fb, int type, float gainDb)
{
    // Two spaces separate the prefix from the gain, which shows one decimal.
    return readoutPrefix (band, fb, type) + "  " + juce::String (gainDb, 1) + " dB";
}

namespace
{
juce::Font readoutFont() { return WeaverLookAndFeel::getValueFont (10.0f); }
} // namespace

Readout readout (const GraphPaintContext& c)
{
    Readout r;
    // An empty text signals that there is nothing to show; paintReadout draws nothing then.
    if (c.engine == nullptr || c.area.isEmpty())
        return r;

    const auto b = c.focusedBand;
    const auto fb = bandFrequency (b);
    const auto gain = c.engine->getBandGain (b);
    const auto prefix = readoutPrefix (b, fb, c.engine->getBandFilterType (b));
    r.text = readoutText (b, fb, c.engine->getBandFilterType (b), gain);

    const auto font = readoutFont();
    const auto textWidth = font.getStringWidthFloat (r.text);
    // The box is 4 px wider than the text on each side.
    const auto w = textWidth + 8.0f;
    auto x = GraphGeometry::freqToX (c.area, fb) - w * 0.5f;

    // Keeps the box at least 2 px inside both ends of the plot.
    if (x < c.area.getX() + 2.0f)
        x = c.area.getX() + 2.0f;
    else
        x = juce::jmin (x, c.area.getRight() - w - 2.0f);

    const auto ny = GraphGeometry::levelToY (c.area, gain, c.rangeDb);
    // The box sits 16 px above the node, or 10 px below it when the node is within 20 px of the
    // plot's top.
    const auto top = ny > c.area.getY() + 20.0f ? ny - 16.0f : ny + 10.0f;
    r.box = { x, top, w, 12.0f };

    // The note and frequency on the left take a frequency or a note; the level on the right a gain.
    const auto split = x + 4.0f + font.getStringWidthFloat (prefix + " ");
    r.notePart = r.box.withRight (split);
    r.gainPart = r.box.withLeft (split);
    return r;
}

void paintReadout (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto r = readout (c);
    if (r.text.isEmpty())
        return;

    g.setFont (readoutFont());
    g.setColour (c.accent.withAlpha (0.85f));
    g.drawText (r.text, r.box, juce::Justification::centred, false);
}

void paintMatchPreview (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto line = [&] (const std::array<double, GraphPaintContext::kNumBands>& db, bool aboutMedian)
    {
        double offset = 0.0;
        // Reference and track spectra are shifted so their median sits at 0 dB, which lets their
        // shapes be compared; the fitted curve is drawn as it stands.
        if (aboutMedian)
        {
            auto sorted = db;
            std::sort (sorted.begin(), sorted.end());
            // For an even number of bands this takes the upper of the two middle values.
            offset = sorted[sorted.size() / 2];
        }
        juce::Path path;
        bool started = false;
        for (int b = 0; b < GraphPaintContext::kNumBands; ++b)
        {
            const auto f = bandFrequency (b);
            // Bands outside the plot's frequency span are skipped, and the path starts at the
            // first band kept.
            if (f > GraphGeometry::kMaxHz || f < GraphGeometry::kMinHz)
                continue;
            // Levels are clamped to ±range so the lines stay on the plot.
            const auto level = (float) juce::jlimit (-(double) c.rangeDb, (double) c.rangeDb, db[(size_t) b] - offset);
            const juce::Point<float> p { GraphGeometry::freqToX (c.area, f), GraphGeometry::levelToY (c.area, level, c.rangeDb) };
            started ? path.lineTo (p) : path.startNewSubPath (p);
            started = true;
        }
        return path;
    };

    if (c.match.reference != nullptr)
    {
        g.setColour (juce::Colour (VelaPalette::matchReference).withAlpha (0.7f));
        g.strokePath (line (*c.match.reference, true), juce::PathStrokeType (1.2f));
    }
    if (c.match.track != nullptr)
    {
        g.setColour (juce::Colour (VelaPalette::matchTrack).withAlpha (0.7f));
        g.strokePath (line (*c.match.track, true), juce::PathStrokeType (1.2f));
    }
    if (c.match.curve != nullptr)
    {
        g.setColour (juce::Colour (VelaPalette::matchCurve).withAlpha (0.9f));
        g.strokePath (line (*c.match.curve, false), juce::PathStrokeType (2.0f));
    }
}

void paintFades (juce::Graphics& g, const GraphPaintContext& c)
{
    const auto a = c.area;
    // These are 8 px strips that darken towards the top edge from alpha 0.4 and towards the bottom
    // edge from 0.3.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), 0.0f, a.getY(),
                                             juce::Colours::transparentBlack, 0.0f, a.getY() + 8.0f, false));
    g.fillRect (juce::Rectangle<float> (a.getX(), a.getY(), a.getWidth(), 8.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), 0.0f, a.getBottom(),
                                             juce::Colours::transparentBlack, 0.0f, a.getBottom() - 8.0f, false));
    g.fillRect (juce::Rectangle<float> (a.getX(), a.getBottom() - 8.0f, a.getWidth(), 8.0f));
}
} // namespace GraphOverlays
