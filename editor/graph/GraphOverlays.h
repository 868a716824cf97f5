#pragma once

#include "editor/graph/GraphPaintContext.h"

// The thin layers over the curve: the bandwidth highlight, the level labels, the focused band's
// readout and the top and bottom fades. Stateless.
namespace GraphOverlays
{
// The span the highlight covers for a band at fb Hz with the given Q, clamped to the plot.
juce::Range<float> bandwidthSpan (juce::Rectangle<float> area, double fb, double q);

void paintBandwidthHighlight (juce::Graphics&, const GraphPaintContext&);
void paintLevelLabels (juce::Graphics&, const GraphPaintContext&);
// The frequency labels along the plot's foot, over the curve.
void paintFrequencyLabels (juce::Graphics&, const GraphPaintContext&);

// "A4 · 440 Hz  3.5 dB", "B1 · 61.7 Hz Low Cut  0.0 dB".
juce::String readoutText (int band, double fb, int type, float gainDb);

// Where the focused band's readout lies: a click on its note opens a frequency field, on its
// level a gain field. Empty text when there is nothing to show.
struct Readout
{
    juce::String text;
    juce::Rectangle<float> box, notePart, gainPart;
};
Readout readout (const GraphPaintContext&);
void paintReadout (juce::Graphics&, const GraphPaintContext&);

// The match's spectra and fitted curve (GraphPaintContext::match), when there are any.
void paintMatchPreview (juce::Graphics&, const GraphPaintContext&);

void paintFades (juce::Graphics&, const GraphPaintContext&);
} // namespace GraphOverlays
