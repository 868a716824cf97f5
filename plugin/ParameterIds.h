#pragma once

// The one table of the plug-in's parameters: IDs, names, ranges, defaults, version hints and the
// kind of text each shows. JUCE-free so that tools hosting the built binary can share it.
// Order matters: hosts see the globals first, then four parameters per band.

#include <string>

namespace ParamIDs
{
enum class Kind { Int, Bool, Float };
enum class Text { Default, Percent, ModeName, ConsoleName, GainDb, Q, FilterType, Slope };

struct Spec
{
    const char* id;      // full ID for globals, prefix for band parameters
    const char* name;    // full name for globals, suffix after the band name for band parameters
    Kind kind;
    float start, end, interval, skew;
    float defaultValue;
    int versionHint;
    Text text;
};

inline constexpr int kNumGlobalParams = 7;
inline constexpr int kParamsPerBand = 4;
inline constexpr int kNumBands = 121;
inline constexpr int kNumParams = kNumGlobalParams + kParamsPerBand * kNumBands;

inline constexpr Spec kGlobals[kNumGlobalParams] = {
    { "selectedBand",   "Selected Band",  Kind::Int,   0.0f,  120.0f, 1.0f,  1.0f, 60.0f, 1, Text::Default },
    { "active",         "Active",         Kind::Bool,  0.0f,  1.0f,   1.0f,  1.0f, 1.0f,  1, Text::Default },
    { "mix",            "Mix",            Kind::Float, 0.0f,  1.0f,   0.01f, 1.0f, 1.0f,  1, Text::Percent },
    { "eqMode",         "EQ Mode",        Kind::Float, 0.0f,  5.0f,   1.0f,  1.0f, 0.0f,  1, Text::ModeName },
    { "vintageConsole", "Console",        Kind::Float, 0.0f,  2.0f,   1.0f,  1.0f, 0.0f,  1, Text::ConsoleName },
    { "punchySustain",  "Punchy Sustain", Kind::Float, 0.4f,  0.9f,   0.01f, 1.0f, 0.6f,  1, Text::Percent },
    { "shelfDip",       "Shelf Dip",      Kind::Float, 0.0f,  1.0f,   0.01f, 1.0f, 0.5f,  1, Text::Percent },
};

enum BandParam { BandGain = 0, BandQ, BandType, BandSlope };

inline constexpr Spec kBandParams[kParamsPerBand] = {
    { "band",      "",       Kind::Float, -12.0f, 12.0f, 0.1f,   1.0f, 0.0f,   1, Text::GainDb },
    { "bandQ",     " Q",     Kind::Float, 0.5f,   20.0f, 0.001f, 0.4f, 4.318f, 1, Text::Q },
    { "bandType",  " Type",  Kind::Float, 0.0f,   7.0f,  1.0f,   1.0f, 0.0f,   1, Text::FilterType },
    { "bandSlope", " Slope", Kind::Float, 0.0f,   1.0f,  0.01f,  1.0f, 0.0f,   2, Text::Slope },
};

inline constexpr const char* selectedBand = kGlobals[0].id;
inline constexpr const char* active = kGlobals[1].id;
inline constexpr const char* mix = kGlobals[2].id;
inline constexpr const char* eqMode = kGlobals[3].id;
inline constexpr const char* vintageConsole = kGlobals[4].id;
inline constexpr const char* punchySustain = kGlobals[5].id;
inline constexpr const char* shelfDip = kGlobals[6].id;

// "band7", "bandQ7", ...: prefix followed by the band index in plain digits.
inline std::string bandParamId (BandParam which, int band)
{
    return std::string (kBandParams[which].id) + std::to_string (band);
}

// Position of a parameter in the host's list.
inline constexpr int bandParamIndex (BandParam which, int band) { return kNumGlobalParams + kParamsPerBand * band + which; }

// The table row of the parameter at a host index (globals, then bands).
inline const Spec& specAtIndex (int index)
{
    return index < kNumGlobalParams ? kGlobals[index] : kBandParams[(index - kNumGlobalParams) % kParamsPerBand];
}
} // namespace ParamIDs
