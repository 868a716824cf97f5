/*
 * Turns typed text into a setting value. Each kind reads the text with the shared parameter-text
 * grammar and clamps it to its band-limits range, flagging whether clamping changed it. Frequency
 * instead maps hertz to the nearest band index.
 */
#include "editor/typing/ValueParser.h"

#include "engine/BandLimits.h"
#include "engine/FrequencyTable.h"
#include "plugin/ParameterText.h"

namespace ValueParser
{
namespace
{
Result clampTo (std::optional<double> value, double lo, double hi)
{
    if (! value)
        return {};
    const auto clamped = juce::jlimit (lo, hi, *value);
    // Example: gain "15" gives ok true, clamped true and value 12.
    return { true, clamped != *value, clamped };
}
} // namespace

Result parse (Kind kind, const juce::String& text)
{
    using ParamIDs::Text;
    switch (kind)
    {
        case Kind::Gain: return clampTo (ParameterText::parse (Text::GainDb, text), BandLimits::kMinGainDb, BandLimits::kMaxGainDb);
        case Kind::Q: return clampTo (ParameterText::parse (Text::Q, text), BandLimits::kParamMinQ, BandLimits::kParamMaxQ);
        case Kind::Slope: return clampTo (ParameterText::parse (Text::Slope, text), BandLimits::kMinSlope, BandLimits::kMaxSlope);
        case Kind::Mix: return clampTo (ParameterText::parse (Text::Percent, text), 0.0, 1.0);
        case Kind::Frequency:
            if (const auto hz = ParameterText::frequency (text))
                if (const auto band = FrequencyTable::nearestBand (*hz))
                    return { true, ! BandLimits::isValidBand (*band), (double) juce::jlimit (0, BandLimits::kNumBands - 1, *band) };
            return {};
    }
    return {};
}
} // namespace ValueParser
