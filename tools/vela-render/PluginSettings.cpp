/*
 * prepare reads the state file and looks up the preset, keeping both. applyTo then gives them to
 * the plug-in in a fixed order: state, then preset, then each --set value in command-line order,
 * stopping at the first failure.
 */
#include "tools/vela-render/PluginSettings.h"

#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/ParameterTable.h"
#include "tools/vela-render/PresetApplier.h"
#include "tools/vela-render/PresetLibrary.h"
#include "tools/vela-render/StateFile.h"

#include "plugin/ParameterIds.h"

#include <algorithm>

juce::Result PluginSettings::prepare()
{
    if (statePath.isNotEmpty())
        if (const auto r = StateFile::read (HostedPlugin::resolvePath (statePath), state); r.failed())
            return r;

    if (preset.isNotEmpty())
        if (const auto r = PresetLibrary().find (preset, presetXml, presetName); r.failed())
            return r;

    return juce::Result::ok();
}

juce::Result PluginSettings::applyTo (HostedPlugin& plugin) const
{
    if (! state.isEmpty())
        plugin.setPluginState (state);

    if (presetXml != nullptr)
        if (const auto r = PresetApplier::applyToPlugin (*presetXml, presetName, plugin); r.failed())
            return r;

    // A band given a type and no Q takes the type's starting Q, as the type menu gives it.
    const auto named = [this] (const juce::String& id)
    { return std::any_of (parameterValues.begin(), parameterValues.end(), [&id] (const auto& v) { return v.first == id; }); };

    for (const auto& [id, value] : parameterValues)
    {
        if (const auto r = plugin.setParameter (id, value); r.failed())
            return r;

        // Only band type parameters go further. Setting a band's type also sets that band's Q to
        // the type's starting Q, unless some --set names that Q, which then applies from its own
        // entry.
        const int index = ParamIDs::indexOfId (id.toStdString());
        if (! ParamIDs::isBandIndex (index) || ParamIDs::bandParamOfIndex (index) != ParamIDs::BandType)
            continue;
        const auto qId = juce::String (ParamIDs::bandParamId (ParamIDs::BandQ, ParamIDs::bandOfIndex (index)));
        if (named (qId))
            continue;
        if (const auto r = plugin.setParameter (qId, BandLimits::defaultQForTypeValue (value)); r.failed())
            return r;
    }

    return juce::Result::ok();
}

std::vector<double> PluginSettings::readRealValues (HostedPlugin& plugin)
{
    const auto& table = ParameterTable::get();
    // One value per table entry; entries past the plug-in's parameter count take the table
    // default.
    std::vector<double> values ((size_t) table.size());
    for (int i = 0; i < table.size(); ++i)
        values[(size_t) i] = i < plugin.getNumParameters() ? ParameterTable::toReal (table[i], plugin.parameterAt (i)->getValue())
                                                           : (double) table[i].defaultValue;
    return values;
}
