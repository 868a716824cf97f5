#pragma once

#include <juce_core/juce_core.h>

// What a user may type into a value field, read as the setting it stands for, with the grammar
// hosts and vela-render use (plugin/ParameterText): units are optional and case does not matter:
// gain "-3", "-3 dB", "+2.5"; frequency "440", "1k", "1.2 kHz" or a note name "A4", "C#3", "Db5",
// "Bb2" (a frequency stands for the nearest band); Q "0.7"; slope "24", "24 dB/oct"; mix "50",
// "50 %". A value outside its range (the band-limits table's) is brought into it and says so;
// text that is none of these is refused.
namespace ValueParser
{
enum class Kind { Gain, Frequency, Q, Slope, Mix };

struct Result
{
    bool ok = false;
    bool clamped = false;
    // Gain in dB, Q, slope as the parameter holds it (0..1), mix 0..1; for a frequency, the band
    // (0..120) it stands for.
    double value = 0.0;
};

Result parse (Kind, const juce::String& text);
} // namespace ValueParser
