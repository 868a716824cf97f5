/*
 * Offers the factory presets to the host as programs shifted by one, listed once at construction,
 * with index 0 a no-op. Loading one applies its sound as one history step and then stores the
 * preset's name in the state.
 */
#include "presets/FactoryPrograms.h"

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/StateProperties.h"

FactoryPrograms::FactoryPrograms (LucentWeaverProcessor& p) : processor (p)
{
    for (auto& entry : PresetFile::list ({}))
        if (entry.isFactory)
            entries.push_back (std::move (entry));
}

juce::String FactoryPrograms::name (int index) const
{
    if (index == 0)
        return kAsSetName;
    return juce::isPositiveAndBelow (index, count()) ? entries[(size_t) index - 1].name : juce::String();
}

void FactoryPrograms::load (int index)
{
    // Index 0 and out-of-range indices do nothing; index 1 loads entries[0].
    if (index <= 0 || index >= count())
        return;
    const auto& entry = entries[(size_t) index - 1];
    const auto xml = PresetFile::read (entry);
    // A file that cannot be read or decoded leaves the sound and the preset name unchanged.
    const auto sound = xml != nullptr ? PresetFile::decode (*xml) : std::nullopt;
    if (! sound)
        return;

    // The preset name is set only after the sound has been applied within this one history step.
    const EditHistory::Action action (processor.settings.history());
    processor.settings.applySound (*sound);
    processor.apvts.state.setProperty (StateProperties::presetName, entry.name, nullptr);
}
