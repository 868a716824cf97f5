#pragma once

// The one table of what a band (and the sound's globals) can be: the filter kinds, the EQ modes,
// each setting's range, step and default. Plain C++, so that the engine, the parameter layout,
// the editor's controls and clamps, the tutorial and the tools that only host the built binary
// all read the same numbers.

#include "engine/FrequencyTable.h"

#include <cmath>

namespace BandLimits
{
inline constexpr int kNumBands = FrequencyTable::kNumBands;

enum FilterType : int { Bell = 0, LowShelf, HighShelf, HighCut, LowCut, Notch, BandPass, AllPass };
inline constexpr int kNumFilterTypes = 8;

enum EqMode : int { Normal = 0, Console, Punchy, Modern, MasterClean, MasterTube };
inline constexpr int kNumEqModes = 6;

enum ConsoleFlavour : int { British = 0, American, Air };
inline constexpr int kNumConsoleFlavours = 3;

// The names the host, the editor and the tools show, in enum order.
inline constexpr const char* kFilterTypeNames[kNumFilterTypes] = { "Bell",   "Low Shelf", "High Shelf", "High Cut",
                                                                    "Low Cut", "Notch",    "Band Pass",  "All Pass" };
inline constexpr const char* kModeNames[kNumEqModes] = { "Normal", "Console", "Punchy", "Modern", "Master Clean", "Master Tube" };
inline constexpr const char* kFlavourNames[kNumConsoleFlavours] = { "British", "American", "Air" };

// A mode or flavour index (any int, a parameter's value truncated) brought into range.
constexpr int modeIndex (int mode) noexcept { return mode < 0 ? 0 : (mode >= kNumEqModes ? kNumEqModes - 1 : mode); }
constexpr int flavourIndex (int flavour) noexcept
{
    return flavour < 0 ? 0 : (flavour >= kNumConsoleFlavours ? kNumConsoleFlavours - 1 : flavour);
}

// Gain in dB.
inline constexpr float kMinGainDb = -12.0f;
inline constexpr float kMaxGainDb = 12.0f;
inline constexpr float kGainStepDb = 0.1f;
inline constexpr float kDefaultGainDb = 0.0f;

// Q. Bells and notches start at the default; shelves, cuts, band passes and all passes take the
// Butterworth value when a menu or a drag gives a band one of those shapes.
// The parameter's range: what hosts, the knobs, drags and typed values can set.
inline constexpr double kParamMinQ = 0.5;
inline constexpr double kParamMaxQ = 20.0;
// What the engine designs: wider than the parameter, so that callers of the engine itself (the
// match fit, tools, tests) are not held to the knob's range.
inline constexpr double kEngineMinQ = 0.1;
inline constexpr double kEngineMaxQ = 30.0;
// The Q the engine gives a band that becomes a cut (Butterworth); the parameter's own value for
// the same shape is kShapeQ, on its 0.001 steps.
inline constexpr double kEngineCutQ = 0.7071;
inline constexpr double kQStep = 0.001;
inline constexpr double kQSkew = 0.4;          // the host's control spends more travel on low Q
inline constexpr double kQKnobMidpoint = 3.0;  // the knobs' centre position
inline constexpr double kDefaultQ = 4.318;
inline constexpr double kShapeQ = 0.707;

// Slope, 0..1 in ten steps from 12 to 96 dB/oct.
inline constexpr float kMinSlope = 0.0f;
inline constexpr float kMaxSlope = 1.0f;
inline constexpr float kSlopeStep = 0.01f;
inline constexpr float kDefaultSlope = 0.0f;
inline constexpr int kNumSlopeSteps = 10;
inline constexpr float kMinSlopeDbPerOct = 12.0f;
inline constexpr float kMaxSlopeDbPerOct = 96.0f;

// A band within this of 0 dB and of Bell type counts as flat: free to move onto, not listed.
inline constexpr float kFlatGainDb = 0.05f;

// Globals.
inline constexpr float kMinPunchySustain = 0.4f;
inline constexpr float kMaxPunchySustain = 0.9f;
inline constexpr float kDefaultPunchySustain = 0.6f;
inline constexpr float kMinShelfDip = 0.0f;
inline constexpr float kMaxShelfDip = 1.0f;
inline constexpr float kDefaultShelfDip = 0.5f;

inline constexpr bool isValidBand (int band) noexcept { return band >= 0 && band < kNumBands; }

inline constexpr float clampGain (float gainDb) noexcept
{
    return gainDb < kMinGainDb ? kMinGainDb : (gainDb > kMaxGainDb ? kMaxGainDb : gainDb);
}

inline constexpr double clampParamQ (double q) noexcept { return q < kParamMinQ ? kParamMinQ : (q > kParamMaxQ ? kParamMaxQ : q); }
inline constexpr double clampEngineQ (double q) noexcept { return q < kEngineMinQ ? kEngineMinQ : (kEngineMaxQ < q ? kEngineMaxQ : q); }

// The Q a band takes when a menu gives it this type.
inline constexpr double defaultQForType (int type) noexcept
{
    return type == Bell || type == Notch ? kDefaultQ : kShapeQ;
}

// The same for a type as a stored or typed real value (rounded to the nearest type, clamped).
inline double defaultQForTypeValue (double typeValue) noexcept
{
    const auto rounded = std::isfinite (typeValue) ? std::lround (typeValue) : 0L;
    return defaultQForType ((int) (rounded < 0 ? 0 : (rounded >= kNumFilterTypes ? kNumFilterTypes - 1 : rounded)));
}

// The slope value of step 0 .. kNumSlopeSteps - 1, and the step nearest a slope value.
inline constexpr float slopeForStep (int step) noexcept { return (float) step / (float) (kNumSlopeSteps - 1); }
inline int stepForSlope (float slope) noexcept
{
    const auto step = (int) (slope * (float) (kNumSlopeSteps - 1) + 0.5f);
    return step < 0 ? 0 : (step > kNumSlopeSteps - 1 ? kNumSlopeSteps - 1 : step);
}

// The steepness a slope value stands for, in dB/oct.
inline constexpr float slopeDbPerOctave (float slope) noexcept
{
    return kMinSlopeDbPerOct + (kMaxSlopeDbPerOct - kMinSlopeDbPerOct) * slope;
}
} // namespace BandLimits
