/*
 * Writes a preset or a decoded Sound into the plug-in's saved parameter tree, one PARAM child per
 * parameter id, and can round-trip a hosted plug-in's binary state to do so. applyToPlugin hands a
 * lambda to editState. editState reads the state block, parses it as XML, lets apply edit the
 * tree, then serialises the tree and gives it back to the plug-in. setParam finds or creates each
 * PARAM child and stores a value already converted as the parameter itself would convert it.
 * Attributes that apply does not touch are carried over unchanged.
 */
#include "tools/vela-render/PresetApplier.h"

#include "plugin/ParameterIds.h"
#include "plugin/SafeXml.h"
#include "plugin/StateProperties.h"
#include "presets/PresetFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/ParameterTable.h"

namespace
{
// Looks the id up among the root's direct children. A missing PARAM is created, so a state saved
// without that parameter still receives it.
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

// Every band parameter is written on each call, and an unset one falls back to the table's
// default. Applying a sound therefore resets all bands. Globals are written only when the sound
// holds them, so absent ones keep the state's value. switchesOn can only turn active on, never
// off.
void PresetApplier::apply (const Sound& sound, juce::XmlElement& state)
{
    const auto& table = ParameterTable::get();

    for (int band = 0; band < ParamIDs::kNumBands; ++band)
        for (int k = 0; k < ParamIDs::kParamsPerBand; ++k)
        {
            const auto& entry = table[ParamIDs::bandParamIndex ((ParamIDs::BandParam) k, band)];
            const auto& value = sound.bands[(size_t) band][(size_t) k];
            setParam (state, entry.id, value ? (double) *value : (double) entry.defaultValue);
        }

    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        if (const auto& value = sound.globals[(size_t) g])
            setParam (state, ParamIDs::kPresetGlobals[g], *value);

    if (sound.switchesOn)
        setParam (state, ParamIDs::active, 1.0);

    // Each channel is clamped to 0..2 and written as one digit, so {0, 3, -1} becomes "020".
    // Whenever channels are given, bypass is reset to one "0" per band.
    if (sound.channels)
    {
        juce::String channels;
        for (const auto channel : *sound.channels)
            channels << juce::jlimit (0, 2, channel);
        state.setAttribute (StateProperties::bandChannel, channels);
        state.setAttribute (StateProperties::bandBypass, juce::String::repeatedString ("0", ParamIDs::kNumBands));
    }
}

// A preset that does not decode leaves the state untouched and reports nothing. The name is
// written only after a successful apply.
void PresetApplier::apply (const juce::XmlElement& preset, const juce::String& presetName, juce::XmlElement& state)
{
    const auto sound = PresetFile::decode (preset);
    if (! sound)
        return;

    apply (*sound, state);
    state.setAttribute (StateProperties::presetName, presetName);
}

// The edit works on a parsed copy, and the plug-in sees one setPluginState with the whole edited
// block. Ok is returned once that block has been handed back.
juce::Result PresetApplier::editState (HostedPlugin& plugin, const std::function<void (juce::XmlElement&)>& edit)
{
    const auto block = plugin.getPluginState();
    auto state = SafeXml::parseXmlInBinary (block.getData(), block.getSize());

    if (state == nullptr)
        return juce::Result::fail ("the plug-in's state could not be read, so the preset cannot be applied");

    edit (*state);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*state, edited);
    plugin.setPluginState (edited);
    return juce::Result::ok();
}

juce::Result PresetApplier::applyToPlugin (const juce::XmlElement& preset, const juce::String& presetName, HostedPlugin& plugin)
{
    return editState (plugin, [&] (juce::XmlElement& state) { apply (preset, presetName, state); });
}

juce::Result PresetApplier::applyToPlugin (const Sound& sound, HostedPlugin& plugin)
{
    return editState (plugin, [&] (juce::XmlElement& state) { apply (sound, state); });
}
