#include "tools/vela-render/PresetApplier.h"

#include "plugin/ParameterIds.h"
#include "plugin/SafeXml.h"
#include "presets/PresetFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/ParameterTable.h"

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
            if (PresetFile::readNumber (*global, id, value))
                setParam (state, id, value);

    for (auto* band : preset.getChildWithTagNameIterator ("Band"))
    {
        // Missing or outside the bands: skipped.
        const auto idx = PresetFile::bandIndexOf (*band);

        if (idx < 0)
            continue;

        for (int k = 0; k < ParamIDs::kParamsPerBand; ++k)
            if (PresetFile::readNumber (*band, ParamIDs::kBandPresetAttributes[k], value))
                setParam (state, ParamIDs::bandParamId ((ParamIDs::BandParam) k, idx), value);

        if (const auto ch = PresetFile::channelOf (*band); ch >= 0)
            channels = channels.replaceSection (idx, 1, juce::String (ch));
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
