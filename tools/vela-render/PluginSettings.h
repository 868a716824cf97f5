#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

class HostedPlugin;

// The settings a run gives the plug-in, in the order they apply: a state block (--state), then a
// preset (--preset), then single parameters (--set). Files are read by prepare(), before the
// plug-in loads, so that a bad one fails fast.
class PluginSettings
{
public:
    juce::String statePath;
    juce::String preset;   // factory preset name or preset file path
    std::vector<std::pair<juce::String, double>> parameterValues;

    juce::Result prepare();
    juce::Result applyTo (HostedPlugin&) const;

    // The plug-in's parameters as real values, in the host's order (ParameterTable's).
    static std::vector<double> readRealValues (HostedPlugin&);

private:
    juce::MemoryBlock state;
    std::unique_ptr<juce::XmlElement> presetXml;
    juce::String presetName;
};
