#pragma once

// The one table of the plug-in's parameters: IDs, names, ranges, defaults, version hints, the
// kind of text each shows, where each sits in the host's list and what presets call it.
// JUCE-free so that tools hosting the built binary can share it.
// Order matters: hosts see the globals first, then four parameters per band.

#include "engine/BandLimits.h"

#include <string>
#include <string_view>

namespace ParamIDs
{
enum class Kind { Int, Bool, Float };
enum class Text { Default, Percent, ModeName, ConsoleName, GainDb, Q, FilterType, Slope };

// One row of the table: a global parameter, or the parameter every band has of one kind.
struct ParameterRow
{
    const char* id;      // full ID for globals, prefix for band parameters
    const char* name;    // full name for globals, suffix after the band name for band parameters
    Kind kind;
    float start, end, interval, skew;
    float defaultValue;
    int versionHint;
    Text text;
};

inline constexpr int kNumBands = BandLimits::kNumBands;
inline constexpr int kNumGlobalParams = 7;
inline constexpr int kParamsPerBand = 4;
inline constexpr int kNumParams = kNumGlobalParams + kParamsPerBand * kNumBands;

inline constexpr ParameterRow kGlobals[kNumGlobalParams] = {
    { "selectedBand",   "Selected Band",  Kind::Int,   0.0f,  (float) (kNumBands - 1), 1.0f,  1.0f, 60.0f, 1, Text::Default },
    { "active",         "Active",         Kind::Bool,  0.0f,  1.0f,   1.0f,  1.0f, 1.0f,  1, Text::Default },
    { "mix",            "Mix",            Kind::Float, 0.0f,  1.0f,   0.01f, 1.0f, 1.0f,  1, Text::Percent },
    { "eqMode",         "EQ Mode",        Kind::Float, 0.0f,  (float) (BandLimits::kNumEqModes - 1), 1.0f, 1.0f, (float) BandLimits::Normal, 1, Text::ModeName },
    { "vintageConsole", "Console",        Kind::Float, 0.0f,  (float) (BandLimits::kNumConsoleFlavours - 1), 1.0f, 1.0f, (float) BandLimits::British, 1, Text::ConsoleName },
    { "punchySustain",  "Punchy Sustain", Kind::Float, BandLimits::kMinPunchySustain, BandLimits::kMaxPunchySustain, 0.01f, 1.0f,
      BandLimits::kDefaultPunchySustain, 1, Text::Percent },
    { "shelfDip",       "Shelf Dip",      Kind::Float, BandLimits::kMinShelfDip, BandLimits::kMaxShelfDip, 0.01f, 1.0f,
      BandLimits::kDefaultShelfDip, 1, Text::Percent },
};

enum BandParam { BandGain = 0, BandQ, BandType, BandSlope };

inline constexpr ParameterRow kBandParams[kParamsPerBand] = {
    { "band", "", Kind::Float, BandLimits::kMinGainDb, BandLimits::kMaxGainDb, BandLimits::kGainStepDb, 1.0f,
      BandLimits::kDefaultGainDb, 1, Text::GainDb },
    { "bandQ", " Q", Kind::Float, (float) BandLimits::kParamMinQ, (float) BandLimits::kParamMaxQ, (float) BandLimits::kQStep,
      (float) BandLimits::kQSkew, (float) BandLimits::kDefaultQ, 1, Text::Q },
    { "bandType", " Type", Kind::Float, 0.0f, (float) (BandLimits::kNumFilterTypes - 1), 1.0f, 1.0f, (float) BandLimits::Bell, 1,
      Text::FilterType },
    { "bandSlope", " Slope", Kind::Float, BandLimits::kMinSlope, BandLimits::kMaxSlope, BandLimits::kSlopeStep, 1.0f,
      BandLimits::kDefaultSlope, 2, Text::Slope },
};

inline constexpr const char* selectedBand = kGlobals[0].id;
inline constexpr const char* active = kGlobals[1].id;
inline constexpr const char* mix = kGlobals[2].id;
inline constexpr const char* eqMode = kGlobals[3].id;
inline constexpr const char* vintageConsole = kGlobals[4].id;
inline constexpr const char* punchySustain = kGlobals[5].id;
inline constexpr const char* shelfDip = kGlobals[6].id;

// What a preset file stores: these globals, as attributes of the same names, and per band one
// attribute per band parameter, in BandParam order. Selection and the on switch are not part
// of a sound.
inline constexpr int kNumPresetGlobals = 5;
inline constexpr const char* kPresetGlobals[kNumPresetGlobals] = { mix, eqMode, vintageConsole, punchySustain, shelfDip };
inline constexpr const char* kBandPresetAttributes[kParamsPerBand] = { "gain", "q", "type", "slope" };

// "band7", "bandQ7", ...: prefix followed by the band index in plain digits.
inline std::string bandParamId (BandParam which, int band)
{
    return std::string (kBandParams[which].id) + std::to_string (band);
}

// Position of a parameter in the host's list.
inline constexpr int bandParamIndex (BandParam which, int band) { return kNumGlobalParams + kParamsPerBand * band + which; }
inline constexpr bool isBandIndex (int index) { return index >= kNumGlobalParams && index < kNumParams; }
inline constexpr int bandOfIndex (int index) { return (index - kNumGlobalParams) / kParamsPerBand; }
inline constexpr BandParam bandParamOfIndex (int index) { return (BandParam) ((index - kNumGlobalParams) % kParamsPerBand); }

// The table row of the parameter at a host index (globals, then bands).
inline const ParameterRow& rowAtIndex (int index)
{
    return index < kNumGlobalParams ? kGlobals[index] : kBandParams[(index - kNumGlobalParams) % kParamsPerBand];
}

// The ID of the parameter at a host index; empty outside 0 .. kNumParams - 1.
inline std::string idAtIndex (int index)
{
    if (index < 0 || index >= kNumParams)
        return {};
    if (index < kNumGlobalParams)
        return kGlobals[index].id;
    return bandParamId (bandParamOfIndex (index), bandOfIndex (index));
}

// The host index of a parameter ID, or -1 when the text is not exactly one of the IDs (a band
// index with a sign, leading zeros or past the last band is not).
inline int indexOfId (std::string_view id)
{
    for (int i = 0; i < kNumGlobalParams; ++i)
        if (id == kGlobals[i].id)
            return i;

    // Longest prefix first: "bandQ7" must not read as "band" followed by "Q7".
    for (const auto which : { BandSlope, BandType, BandQ, BandGain })
    {
        const std::string_view prefix (kBandParams[which].id);
        if (id.size() <= prefix.size() || id.substr (0, prefix.size()) != prefix)
            continue;

        const auto digits = id.substr (prefix.size());
        if (digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
            return -1;
        int band = 0;
        for (const char c : digits)
        {
            if (c < '0' || c > '9')
                return -1;
            band = band * 10 + (c - '0');
        }
        return band < kNumBands ? bandParamIndex (which, band) : -1;
    }
    return -1;
}
} // namespace ParamIDs
