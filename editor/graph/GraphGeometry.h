#pragma once

#include <juce_core/juce_core.h>

// Pure geometry and text of the graph, shared by the graph, the knobs and the band panels.
namespace GraphGeometry
{
// "440", "87", "1.5k", "12k": two significant digits below 1 kHz, then kHz. Callers add " Hz".
juce::String roundedFreqString (double hz);

// The band whose centre is nearest on a log scale; the lower band wins a tie.
int nearestBandToFreq (double hz);
} // namespace GraphGeometry
