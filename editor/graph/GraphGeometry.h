#pragma once

#include <juce_graphics/juce_graphics.h>

// Pure geometry and text of the graph, shared by the graph, its hit tests, the knobs and the band
// panels. `area` is the plot rectangle (the editor's graphArea): 20 Hz .. 22 kHz logarithmic
// across, +range at the top to -range at the bottom (12 dB unless the user picks another range).
namespace GraphGeometry
{
constexpr double kMinHz = 20.0, kMaxHz = 22000.0;
constexpr float kRangeDb = 12.0f;
// The ranges the graph offers, in dB each way.
inline constexpr float kRangeChoicesDb[] = { 6.0f, 12.0f, 24.0f, 36.0f };
// One of the choices; anything else (a damaged or foreign stored value) is the default.
float validRange (double rangeDb) noexcept;

// x of a frequency, clamped to the plot's ends; 0 for an empty plot.
float freqToX (juce::Rectangle<float> area, double hz);
// The inverse: the frequency at x (x outside the plot gives frequencies beyond the ends).
double xToFreq (juce::Rectangle<float> area, float x);

// y of a level in dB (not clamped); 0 for an empty plot.
float levelToY (juce::Rectangle<float> area, float db, float rangeDb = kRangeDb);
// The level at y, as drags read it; 0 for an empty plot.
float yToLevel (juce::Rectangle<float> area, float y, float rangeDb = kRangeDb);

// "440", "87", "1.5k", "12k": two significant digits below 1 kHz, then kHz. Callers add " Hz".
juce::String roundedFreqString (double hz);
} // namespace GraphGeometry
