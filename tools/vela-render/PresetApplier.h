#pragma once

#include <juce_core/juce_core.h>

#include "plugin/Sound.h"

#include <functional>

class HostedPlugin;

// Applies a preset to the plug-in's state tree (the "PARAMETERS" element of its state block), the
// way the plug-in's own preset loading does, so that a host can apply presets to the binary:
// every band goes back to its defaults and channel 0, the preset's "Global" attributes and
// "Band" elements are written as PARAM values (clamped into range and snapped to the step, as
// the parameters do), "ch" goes into the root's "bandChannel" text, and the root's
// "wrenPresetName" becomes `presetName`. "selectedBand" and "active" are left alone.
class PresetApplier
{
public:
    static void apply (const juce::XmlElement& preset, const juce::String& presetName, juce::XmlElement& state);
    // A whole sound (a decoded preset, a match fit), as the plug-in's own write path applies one
    // (SettingsWriter::applySound): the preset name is left as it is.
    static void apply (const Sound&, juce::XmlElement& state);

    // Reads the hosted plug-in's state, applies the preset (or sound) to it and gives it back.
    static juce::Result applyToPlugin (const juce::XmlElement& preset, const juce::String& presetName, HostedPlugin&);
    static juce::Result applyToPlugin (const Sound&, HostedPlugin&);

private:
    static juce::Result editState (HostedPlugin&, const std::function<void (juce::XmlElement&)>& edit);
};
