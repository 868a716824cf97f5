#include "tools/vela-render/PresetApplier.h"

#include "plugin/ParameterIds.h"
#include "plugin/SafeXml.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/ParameterTable.h"

#include <cmath>

namespace
{
void setParam (juce::XmlElement& state, const juce::String& id, double realValue)
{
    const auto* entry = ParameterTable::get().find (id);
    jassert (entry != nullptr);

    // Through the normalised value, as the parameter takes it: clamped, then snapped.
    const auto value = ParameterTable::toReal (*entry, ParameterTable::toNormalised (*entry, realValue));

    auto* param = state.getChildByAttribute ("id", id);

    if (param == nullptr)
    {
        param = state.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
    }

    param->setAttribute ("value", value);
}

// Leading base-ten integer (after white space and a sign), saturating so that a huge index
// stays out of range instead of wrapping onto a band; the plug-in reads indices the same way.
long long leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    auto negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    long long value = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = std::min (value * 10 + (c - '0'), (long long) 1 << 40);

    return negative ? -value : value;
}

// A numeric attribute, when present and not NaN.
bool readNumber (const juce::XmlElement& e, const char* attribute, double& value)
{
    if (! e.hasAttribute (attribute))
        return false;

    value = e.getDoubleAttribute (attribute);
    return ! std::isnan (value);
}
} // namespace

void PresetApplier::apply (const juce::XmlElement& preset, const juce::String& presetName, juce::XmlElement& state)
{
    juce::String channels = juce::String::repeatedString ("0", ParamIDs::kNumBands);
    const auto& table = ParameterTable::get();

    for (int band = 0; band < ParamIDs::kNumBands; ++band)
        for (int k = 0; k < ParamIDs::kParamsPerBand; ++k)
        {
            const auto& entry = table[ParamIDs::bandParamIndex ((ParamIDs::BandParam) k, band)];
            setParam (state, entry.id, entry.defaultValue);
        }

    double value = 0.0;

    if (auto* global = preset.getChildByName ("Global"))
        for (const auto* id : ParamIDs::kPresetGlobals)
            if (readNumber (*global, id, value))
                setParam (state, id, value);

    for (auto* band : preset.getChildWithTagNameIterator ("Band"))
    {
        // Missing or outside 0..120: skipped.
        const auto idx = band->hasAttribute ("idx") ? leadingInteger (band->getStringAttribute ("idx")) : -1;

        if (idx < 0 || idx >= ParamIDs::kNumBands)
            continue;

        for (int k = 0; k < ParamIDs::kParamsPerBand; ++k)
            if (readNumber (*band, ParamIDs::kBandPresetAttributes[k], value))
                setParam (state, ParamIDs::bandParamId ((ParamIDs::BandParam) k, (int) idx), value);

        if (band->hasAttribute ("ch"))
            channels = channels.replaceSection ((int) idx, 1,
                                                juce::String (juce::jlimit (0LL, 2LL, leadingInteger (band->getStringAttribute ("ch")))));
    }

    state.setAttribute ("bandChannel", channels);
    state.setAttribute ("wrenPresetName", presetName);
}

juce::Result PresetApplier::applyToPlugin (const juce::XmlElement& preset, const juce::String& presetName, HostedPlugin& plugin)
{
    const auto block = plugin.getPluginState();
    auto state = SafeXml::parseXmlInBinary (block.getData(), block.getSize());

    if (state == nullptr)
        return juce::Result::fail ("the plug-in's state could not be read, so the preset cannot be applied");

    apply (preset, presetName, *state);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*state, edited);
    plugin.setPluginState (edited);
    return juce::Result::ok();
}
