#include "plugin/ParameterText.h"

#include "engine/BandLimits.h"

#include "engine/FrequencyTable.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ParameterText
{
namespace
{
// A number followed by a unit, spaces allowed between; case ignored.
std::optional<double> withUnit (const juce::String& text, const char* unit)
{
    const auto t = text.trim();
    if (! t.endsWithIgnoreCase (unit))
        return {};
    return number (t.dropLastCharacters ((int) std::strlen (unit)));
}

// A number with the first of `units` it ends with, or a plain number.
std::optional<double> withAnyUnit (const juce::String& text, std::initializer_list<const char*> units)
{
    for (const auto* unit : units)
        if (const auto v = withUnit (text, unit))
            return v;
    return number (text);
}

// The slope's steepness in dB/oct as the parameter holds it (0..1), unclamped.
double slopeOfDbPerOctave (double dbPerOctave)
{
    return (dbPerOctave - BandLimits::kMinSlopeDbPerOct) / (BandLimits::kMaxSlopeDbPerOct - BandLimits::kMinSlopeDbPerOct);
}

// "A4", "C#3", "Db5", "bb2", "E-1": the frequency of that equal-tempered note.
std::optional<double> note (const juce::String& text)
{
    const auto t = text.trim();
    if (t.length() < 2)
        return std::nullopt;

    static const int semitoneOf[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (t[0]);
    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    int semitone = semitoneOf[letter - 'A'];
    auto rest = t.substring (1);
    if (rest.startsWithChar ('#'))
        ++semitone, rest = rest.substring (1);
    else if (rest.startsWithChar ('b') && rest.length() > 1)
        --semitone, rest = rest.substring (1);

    if (rest.isEmpty() || ! rest.containsOnly ("-0123456789") || rest.lastIndexOfChar ('-') > 0 || rest == "-")
        return std::nullopt;
    const auto octave = rest.getIntValue();
    if (octave < -1 || octave > 10)
        return std::nullopt;

    // A flat on C or a sharp on B reaches into the next octave: the count carries over.
    return FrequencyTable::noteFrequency (static_cast<FrequencyTable::NoteName> (semitone), octave);
}

// Lower case, words joined without spaces, dashes or underscores: "Master Clean" = "master-clean".
juce::String squeezed (const juce::String& text)
{
    return text.toLowerCase().removeCharacters (" -_\t");
}

template <size_t N>
std::optional<double> named (const char* const (&names)[N], const juce::String& text)
{
    const auto wanted = squeezed (text);
    for (size_t i = 0; i < N; ++i)
        if (wanted == squeezed (names[i]))
            return (double) i;
    return number (text);
}

template <size_t N>
juce::String choices (const char* const (&names)[N])
{
    juce::StringArray all;
    for (const auto* name : names)
        all.add (name);
    return all.joinIntoString (" | ");
}
} // namespace

std::optional<double> number (const juce::String& text)
{
    // from_chars reads the same in every locale (a host may have set one that writes "0,5"),
    // never reads hexadecimal, and takes no sign of "+": that one is allowed here by hand.
    const auto s = text.trim().toStdString();
    const char* first = s.c_str();
    const char* const last = first + s.size();
    if (first != last && *first == '+')
    {
        ++first;
        if (first != last && *first == '-')
            return {};
    }
    double v = 0.0;
    const auto [end, error] = std::from_chars (first, last, v);
    if (error != std::errc() || end != last || ! std::isfinite (v))
        return {};
    return v;
}

std::optional<double> frequency (const juce::String& text)
{
    if (const auto n = note (text))
        return n;

    auto t = text.trim();
    if (t.endsWithIgnoreCase ("hz"))
        t = t.dropLastCharacters (2).trimEnd();
    double scale = 1.0;
    if (t.endsWithIgnoreCase ("k"))
        scale = 1000.0, t = t.dropLastCharacters (1);
    const auto v = number (t);
    if (! v || *v <= 0.0)
        return std::nullopt;
    return *v * scale;
}

juce::String valueToText (ParamIDs::Text style, float value)
{
    using ParamIDs::Text;
    switch (style)
    {
        case Text::Percent: return juce::String (std::lround (100.0 * value)) + "%";
        case Text::ModeName: return BandLimits::kModeNames[BandLimits::modeIndex ((int) value)];
        case Text::ConsoleName: return BandLimits::kFlavourNames[BandLimits::flavourIndex ((int) value)];
        case Text::GainDb: return juce::String (value, 1) + " dB";
        case Text::Q: return juce::String (value, 1);
        case Text::FilterType: return BandLimits::kFilterTypeNames[juce::jlimit (0, BandLimits::kNumFilterTypes - 1, (int) value)];
        case Text::Slope: return juce::String (std::lround (BandLimits::slopeDbPerOctave (value))) + " dB/oct";
        case Text::Default: break;
    }
    return juce::String (value);
}

std::optional<double> parse (ParamIDs::Text style, const juce::String& text)
{
    using ParamIDs::Text;
    switch (style)
    {
        case Text::Percent:
        {
            const auto n = withAnyUnit (text, { "%" });
            return n ? std::optional<double> (*n / 100.0) : std::nullopt;
        }
        case Text::GainDb: return withAnyUnit (text, { "dB" });
        case Text::Slope:
        {
            const auto n = withAnyUnit (text, { "dB/octave", "dB/oct", "dB/o", "dB" });
            return n ? std::optional<double> (slopeOfDbPerOctave (*n)) : std::nullopt;
        }
        case Text::ModeName: return named (BandLimits::kModeNames, text);
        case Text::ConsoleName: return named (BandLimits::kFlavourNames, text);
        case Text::FilterType: return named (BandLimits::kFilterTypeNames, text);
        case Text::Q:
        case Text::Default: break;
    }
    return number (text);
}

float textToValue (ParamIDs::Text style, const juce::String& text)
{
    if (const auto v = parse (style, text))
        return (float) *v;
    return (float) text.getDoubleValue();
}

juce::String rangeText (const ParamIDs::ParameterRow& row)
{
    using ParamIDs::Text;
    switch (row.text)
    {
        case Text::ModeName: return choices (BandLimits::kModeNames);
        case Text::ConsoleName: return choices (BandLimits::kFlavourNames);
        case Text::FilterType: return choices (BandLimits::kFilterTypeNames);
        default: break;
    }
    if (row.kind == ParamIDs::Kind::Bool)
        return "0 (off) | 1 (on)";
    return valueToText (row.text, row.start) + " .. " + valueToText (row.text, row.end);
}
} // namespace ParameterText
