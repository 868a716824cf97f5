#pragma once

#include <juce_core/juce_core.h>

#include "engine/BandLimits.h"

#include <cmath>

// How a vertical drag in a band list row turns into a value. dy is in pixels, positive upward,
// measured from the press; every result is clamped to what the parameter can hold.
namespace BandDragMaths
{
inline constexpr int kMaxBand = BandLimits::kNumBands - 1;

// 0.08 dB per pixel.
inline float gain (float startDb, int dy) noexcept
{
    return BandLimits::clampGain (startDb + 0.08f * (float) dy);
}

// Q doubles every 83 1/3 pixels up and halves every 83 1/3 pixels down.
inline float q (float startQ, int dy) noexcept
{
    return (float) BandLimits::clampParamQ (startQ * std::pow (2.0, 0.012 * dy));
}

// One slope step per 14 pixels, counted from the step the band started on.
inline int slopeStep (float startSlope, int dy) noexcept
{
    constexpr int last = BandLimits::kNumSlopeSteps - 1;
    return juce::jlimit (0, last, juce::roundToInt (dy / 14.0) + juce::roundToInt (startSlope * (float) last));
}

// One band per 10 pixels.
inline int freqTarget (float startBand, int dy) noexcept
{
    return juce::jlimit (0, kMaxBand, juce::roundToInt (startBand) + juce::roundToInt (dy / 10.0));
}

// The arrow hint: which way the drag goes, once it is more than 2 pixels from the press.
inline int direction (int dy) noexcept
{
    return dy > 2 ? 1 : (dy < -2 ? -1 : 0);
}
} // namespace BandDragMaths
