#pragma once

#include "analysis/ResonanceFinder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// The live resonance finder's findings over the spectrum: a marker at each candidate band, its
// height by its prominence, easing in and out as findings come and go (at most 10 a second).
// Hovering one names it; the editor turns a click into a cut.
class ResonanceMarkers
{
public:
    static constexpr int kNumBands = ResonanceFinder::kNumBands;
    static constexpr float kEase = 0.35f;   // share of the way to the target per poll
    static constexpr float kCutShare = 0.75f, kCutQ = 8.0f;

    // New findings (or none): the markers ease towards them.
    void setFindings (const std::vector<ResonanceFinder::Candidate>&);
    // One easing step; true while anything drawn still moves.
    bool ease();
    void clear();

    // The candidate under a point of the plot, or -1.
    int bandAt (juce::Rectangle<float> plot, juce::Point<float>) const;
    // Where a band's marker is drawn.
    static juce::Rectangle<float> markerBounds (juce::Rectangle<float> plot, int band, float strength);
    // "A4 · 440 Hz · 9 dB above its neighbours"
    juce::String describe (int band) const;
    float prominenceOf (int band) const;
    // The cut a click makes: -0.75 x the prominence, within the gain range.
    float cutGainDb (int band) const;

    void setHovered (int band) noexcept { hovered = band; }
    int getHovered() const noexcept { return hovered; }
    bool isEmpty() const noexcept;

    void paint (juce::Graphics&, juce::Rectangle<float> plot, juce::Colour accent) const;

private:
    std::array<float, kNumBands> target {}, shown {};
    std::vector<ResonanceFinder::Candidate> current;
    int hovered = -1;
};
