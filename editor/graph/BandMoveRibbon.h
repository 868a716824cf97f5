#pragma once

#include "editor/graph/GraphPaintContext.h"

#include <functional>

// The glowing link between a band's origin and the place a sideways drag carried it to: live
// while the drag lasts, then fading out over 200 ms after release.
class BandMoveRibbon
{
public:
    static constexpr double kFadeMs = 200.0;

    // A new press: the wave starts from the beginning.
    void resetPhase() noexcept { ribbonPhase = 0.0f; }
    // The mouse went up after a move from `from` to `to`.
    void startFade (int from, int to, double nowMs) noexcept;
    // A press and release without a move: any fade still running stops.
    void clear() noexcept
    {
        ribbonLevel = 0.0f;
        ribbonFrom = ribbonTo = -1;
    }

    // Draws the ribbon (when there is one) and advances its phase.
    void paint (juce::Graphics&, const GraphPaintContext&, const std::function<float (float x, float fallback)>& curveY);

    float getLevel() const noexcept { return ribbonLevel; }

    // Point j (0..64) of the ribbon between two ends at the current phase and amplitude.
    static juce::Point<float> pointAt (juce::Point<float> a, juce::Point<float> b, float phase, int j);

private:
    float ribbonLevel = 0.0f;
    double ribbonStartMs = 0.0;
    int ribbonFrom = -1, ribbonTo = -1;
    float ribbonPhase = 0.0f;
};
