/*
 * Builds the host parameter layout from the ParamIDs table. create walks every host index in
 * order, takes that index's row, and names band parameters by the engine's band-table name plus
 * the row's suffix. makeParameter then chooses an int, toggle or float parameter by the row's
 * kind. Float parameters get text conversions from ParameterText keyed to the row's text style.
 */
#include "plugin/ParameterLayout.h"

#include "plugin/ParameterText.h"

#include "engine/WeaverEngine.h"
#include "plugin/ToggleParameter.h"

#include <cmath>

namespace ParameterLayout
{
namespace
{
// Int and Bool rows ignore the row's text style; only Float rows reach the range and text
// conversions below. The Int casts truncate, e.g. selectedBand's default 60.0f becomes 60.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParamIDs::ParameterRow& row, const juce::String& id,
                                                           const juce::String& name)
{
    const juce::ParameterID pid { id, row.versionHint };
    switch (row.kind)
    {
        case ParamIDs::Kind::Int:
            return std::make_unique<juce::AudioParameterInt> (pid, name, (int) row.start, (int) row.end,
                                                              (int) row.defaultValue);
        case ParamIDs::Kind::Bool:
            // The default counts as on at 0.5 or above, so the active row's 1.0f starts on.
            return std::make_unique<ToggleParameter> (pid, name, row.defaultValue >= 0.5f);
        case ParamIDs::Kind::Float:
            break;
    }

    const auto style = row.text;
    // The lambdas capture the style by value, so each parameter keeps its conversion after the row
    // reference is gone.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([style] (float v, int) { return ParameterText::valueToText (style, v); })
                          .withValueFromStringFunction ([style] (const juce::String& t) { return ParameterText::textToValue (style, t); });
    return std::make_unique<juce::AudioParameterFloat> (
        pid, name, juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew), row.defaultValue,
        attributes);
}
} // namespace

juce::String bandParamID (ParamIDs::BandParam which, int band)
{
    return ParamIDs::bandParamId (which, band);
}

juce::AudioProcessorValueTreeState::ParameterLayout create()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Built by host index, so the order hosts see is the table's index map by construction.
    const auto& bands = WeaverEngine::getBandTable();
    // Each parameter lands at the host index ParamIDs::indexOfId returns for its ID, which is what
    // the state loader's lookup into getParameters() relies on.
    for (int index = 0; index < ParamIDs::kNumParams; ++index)
    {
        const auto& row = ParamIDs::rowAtIndex (index);
        // e.g. index 8: bandOfIndex gives (8 - 7) / 4 = 0, so the name is band 0's table name
        // followed by " Q".
        const juce::String name = ParamIDs::isBandIndex (index)
                                      ? juce::String (bands[(size_t) ParamIDs::bandOfIndex (index)].name) + row.name
                                      : juce::String (row.name);
        layout.add (makeParameter (row, ParamIDs::idAtIndex (index), name));
    }
    return layout;
}
} // namespace ParameterLayout
