#pragma once

// Design rules that both the audio design of a band and the drawing of its response depend on.
// Kept in one place so that what the graph draws is what the engine plays.

#include "engine/BandLimits.h"

#include <algorithm>
#include <cmath>

namespace BandDesignRules
{
// Whether a filter type's design follows the EQ mode (Q rules, Modern's wider bells, matched
// bells): bells, notches and shelves. Cuts, band passes and all passes ignore it.
inline constexpr bool designFollowsMode (int filterType) noexcept
{
    return filterType == BandLimits::Bell || filterType == BandLimits::Notch || filterType == BandLimits::LowShelf
        || filterType == BandLimits::HighShelf;
}

// Shelf stage count (and the stage count of the other stage-list types) by slope index.
inline constexpr int kShelfStagesForSlope[10] = { 1, 1, 2, 2, 3, 4, 5, 6, 7, 8 };

// Band-pass stage pairs by slope index, and the stage Q factor by pair count (entry 0 unused).
inline constexpr int kBandPassPairsForSlope[10] = { 1, 1, 2, 2, 3, 4, 5, 6, 7, 8 };
inline constexpr double kBandPassStageQ[9] = { 0.0, 0.988, 0.668, 0.537, 0.462, 0.411, 0.374, 0.346, 0.323 };

// Bells and shelves whose gain is below this are flat: not processed, drawn as 0 dB.
inline constexpr float kAudibleGainDb = 0.01f;

// A bell whose loudness-weighted gain is within this of 0 dB is switched off.
inline constexpr float kBellActiveDb = 0.1f;

// Bells at or above this fraction of the sample rate get an analog-matched design, except in
// Modern mode, where the bilinear bell is part of the mode's sound.
inline constexpr double kMatchedBellMinFraction = 0.07;

// Widest bell bandwidth, 0.95 pi rad/sample, and the widening of Modern bells.
inline constexpr double kMaxBellBandwidth = 2.9845130209103035;
inline constexpr double kModernBandwidthScale = 0.92;

// Modern shelf dip: a bell of the opposite sign to the shelf, an octave beyond its corner (above a
// low shelf, below a high shelf, where the shelf has all but ended), with this Q and this share
// of the shelf gain at DIP 100 %.
inline constexpr double kShelfDipQ = 1.8;
inline constexpr float kShelfDipGainShare = 0.3f;
inline constexpr double kShelfDipOctaves = 1.0;

// Shelf slope index: 9 x slope in single precision, rounded half away from zero, 0..9.
inline int shelfSlopeIndex (float slope) noexcept
{
    return std::clamp ((int) std::round (9.0f * slope), 0, 9);
}

inline int shelfStageCount (float slope) noexcept
{
    return kShelfStagesForSlope[shelfSlopeIndex (slope)];
}

// Band-pass slope index: rounded half to even.
inline int bandPassPairs (float slope) noexcept
{
    return kBandPassPairsForSlope[std::clamp ((int) std::nearbyint (9.0f * slope), 0, 9)];
}

// Bell order 1..10: slope 0 is a gentle first-order bell, slope 1 a tenth-order mesa.
inline int bellOrder (float slope) noexcept
{
    return std::clamp ((int) std::round (9.0 * (double) slope + 1.0), 1, 10);
}

inline bool usesMatchedBell (int eqMode, double frequency, double sampleRate) noexcept
{
    return eqMode != BandLimits::Modern && frequency >= kMatchedBellMinFraction * sampleRate;
}
} // namespace BandDesignRules
