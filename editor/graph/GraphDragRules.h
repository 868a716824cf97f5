#pragma once

#include <juce_graphics/juce_graphics.h>

#include "engine/BandLimits.h"

#include <array>
#include <optional>

// The decisions of graph interaction as pure functions of positions and band settings: which band
// a press hits, where a sideways drag lands, when a pull turns a band into a cut or a shelf, how a
// vertical drag maps to Q or gain, and where the type menu opens. The drag controller applies them.
namespace GraphDragRules
{
constexpr int kNumBands = BandLimits::kNumBands;
constexpr float kHitRadiusPx = 14.0f;
constexpr float kConversionPullPx = 6.0f;
constexpr float kSnapBelowDb = 0.1f;
constexpr int kMenuSize = 260;

// The band whose centre lies nearest the pointer horizontally, when within 14 px and the point is
// inside the plot; -1 otherwise. The lower of two equally near bands wins.
int hitBand (juce::Rectangle<float> area, juce::Point<float> p);

// Whether a press opens the header menu: the strip 48 px in from either side and the header's height tall, by a
// right press anywhere in it or a left press in its first 60 px.
bool opensHeaderMenu (juce::Rectangle<int> bounds, juce::Point<int> p, bool popupButton);

// Cut, notch and all-pass bands have no gain to drag: their vertical drag changes Q.
bool dragsQ (int type) noexcept;

// The type a flat Bell turns into when pulled down at the graph's edges: Low Cut at or below
// 60 Hz, High Shelf at or above 16 kHz; none in between.
std::optional<int> conversionTypeFor (double centreHz) noexcept;

// Dragging down narrows: one plot height multiplies Q by 256. Limited to the Q range.
float qForDrag (float startQ, float dy, float plotHeight) noexcept;

// Gain from a drag that moves the node by the pointer's travel: a plot height is 24 dB.
float relativeGain (float startGain, float nodeStartY, float y, float plotHeight, float rangeDb = 12.0f) noexcept;

// A release leaves no band a hair away from flat: non-zero gains under 0.1 dB go to 0.
bool snapsToZero (float gainDb) noexcept;

// The band a sideways drag at x should occupy. Candidates are the dragged band and every free
// band; the band jumps to a neighbouring candidate once the pointer passes their midpoint by up
// to 2 px, so it hops over shaped bands and does not flicker on the boundary.
int destinationBand (juce::Rectangle<float> area, float x, int dragBand, const std::array<bool, kNumBands>& freeBands);

// Top left of the type menu, centred on the band's level at its frequency and kept inside the
// editor (a degenerate plot puts it at the top).
juce::Point<int> menuTopLeft (juce::Rectangle<float> area, float rangeDb, double centreHz, float gainDb, int editorWidth,
                              int editorHeight);
} // namespace GraphDragRules
