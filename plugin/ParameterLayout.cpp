#include "plugin/ParameterLayout.h"

#include "engine/WeaverEngine.h"
#include "plugin/ToggleParameter.h"

#include <cmath>

namespace ParameterLayout
{
namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParamIDs::Spec& spec, const juce::String& id,
                                                           const juce::String& name)
{
    const juce::ParameterID pid { id, spec.versionHint };
    switch (spec.kind)
    {
        case ParamIDs::Kind::Int:
            return std::make_unique<juce::AudioParameterInt> (pid, name, (int) spec.start, (int) spec.end,
                                                              (int) spec.defaultValue);
        case ParamIDs::Kind::Bool:
            return std::make_unique<ToggleParameter> (pid, name, spec.defaultValue >= 0.5f);
        case ParamIDs::Kind::Float:
            break;
    }

    const auto style = spec.text;
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([style] (float v, int) { return valueToText (style, v); })
                          .withValueFromStringFunction ([style] (const juce::String& t) { return textToValue (style, t); });
    return std::make_unique<juce::AudioParameterFloat> (
        pid, name, juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew), spec.defaultValue,
        attributes);
}
} // namespace

juce::String bandParamID (ParamIDs::BandParam which, int band)
{
    return ParamIDs::bandParamId (which, band);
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
        case Text::FilterType: return WeaverEngine::getFilterTypeName ((int) value);
        case Text::Slope: return juce::String (std::lround (12.0 + 84.0 * value)) + " dB/oct";
        case Text::Default: break;
    }
    return juce::String (value);
}

float textToValue (ParamIDs::Text style, const juce::String& text)
{
    using ParamIDs::Text;
    switch (style)
    {
        case Text::Percent: return (float) (text.trimCharactersAtEnd ("%").getDoubleValue() / 100.0);
        case Text::ModeName:
        case Text::ConsoleName:
        case Text::FilterType: return 0.0f; // named choices are not typed in
        case Text::GainDb: return (float) text.trimCharactersAtEnd (" dB").getDoubleValue();
        case Text::Slope: return (float) ((text.trimCharactersAtEnd (" dB/oct").getDoubleValue() - 12.0) / 84.0);
        case Text::Q:
        case Text::Default: break;
    }
    return (float) text.getDoubleValue();
}

juce::AudioProcessorValueTreeState::ParameterLayout create()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Built by host index, so the order hosts see is the table's index map by construction.
    const auto& bands = WeaverEngine::getBandTable();
    for (int index = 0; index < ParamIDs::kNumParams; ++index)
    {
        const auto& spec = ParamIDs::specAtIndex (index);
        const juce::String name = ParamIDs::isBandIndex (index)
                                      ? juce::String (bands[(size_t) ParamIDs::bandOfIndex (index)].name) + spec.name
                                      : juce::String (spec.name);
        layout.add (makeParameter (spec, ParamIDs::idAtIndex (index), name));
    }
    return layout;
}
} // namespace ParameterLayout
