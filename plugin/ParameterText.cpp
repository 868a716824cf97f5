#include "plugin/ParameterText.h"

#include "engine/BandLimits.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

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
    const auto s = text.trim().toStdString();
    if (s.empty())
        return {};
    char* end = nullptr;
    errno = 0;
    const auto v = std::strtod (s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || ! std::isfinite (v))
        return {};
    return v;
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
        case Text::Slope: return juce::String (std::lround (12.0 + 84.0 * value)) + " dB/oct";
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
            const auto v = withUnit (text, "%");
            const auto n = v ? v : number (text);
            return n ? std::optional<double> (*n / 100.0) : std::nullopt;
        }
        case Text::GainDb:
        {
            const auto v = withUnit (text, "dB");
            return v ? v : number (text);
        }
        case Text::Slope:
        {
            const auto v = withUnit (text, "dB/oct");
            const auto n = v ? v : number (text);
            return n ? std::optional<double> ((*n - 12.0) / 84.0) : std::nullopt;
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

juce::String rangeText (const ParamIDs::Spec& spec)
{
    using ParamIDs::Text;
    switch (spec.text)
    {
        case Text::ModeName: return choices (BandLimits::kModeNames);
        case Text::ConsoleName: return choices (BandLimits::kFlavourNames);
        case Text::FilterType: return choices (BandLimits::kFilterTypeNames);
        default: break;
    }
    if (spec.kind == ParamIDs::Kind::Bool)
        return "0 (off) | 1 (on)";
    return valueToText (spec.text, spec.start) + " .. " + valueToText (spec.text, spec.end);
}
} // namespace ParameterText
