#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <optional>

// How a parameter's value reads as text, and back: what hosts show and type, what the editor
// shows, and what vela-render's --set takes. Plain JUCE core, so the tools that host the built
// binary read values exactly as the plug-in does.
namespace ParameterText
{
// The one reader of plain numbers typed or stored as text: a whole text (spaces around aside)
// that is one finite decimal number ("-3", "+2.5", ".5", "1e3"), read the same in every locale.
// Hexadecimal, "inf" and "nan" are not numbers here.
std::optional<double> number (const juce::String& text);

// A frequency in Hz: "440", "440 Hz", "1k", "1.2 kHz", or an equal-tempered note name "A4",
// "C#3", "Db5", "Bb2" (octaves -1 to 10). Nothing for text that is none of these or not above 0.
std::optional<double> frequency (const juce::String& text);

// "50%", "Console", "Air", "3.5 dB", "0.7", "Low Shelf", "24 dB/oct".
juce::String valueToText (ParamIDs::Text style, float value);

// Text as shown, or typed in the shown units, to the real value: "50%" or "50" is 0.5,
// "6 dB", "6dB" or "6" is 6, "24 dB/oct" (or "dB/octave", "dB/o", "dB") or "24" is the slope's
// (24 - 12) / (96 - 12), a name or an index for a choice ("console", "Master Clean",
// "master-clean", "1"; case, spaces and dashes ignored). Nothing when the text is none of these.
std::optional<double> parse (ParamIDs::Text style, const juce::String& text);

// For hosts: as parse(), and anything else reads as its leading number (0 when it has none).
float textToValue (ParamIDs::Text style, const juce::String& text);

// The range as text: "-12.0 dB .. 12.0 dB", "0% .. 100%", or the names in order for a choice
// ("Normal | Console | Punchy | ...").
juce::String rangeText (const ParamIDs::ParameterRow&);
} // namespace ParameterText
