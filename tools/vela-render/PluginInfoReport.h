#pragma once

#include "tools/vela-render/HostedPlugin.h"

// The text `vela-render --info` prints: identity, buses, latency and tail, then one line per
// parameter (index, VST3 ID, our string ID, name, default text).
class PluginInfoReport
{
public:
    // Prepares the plug-in (stereo) at the given rate and block size to read its latency.
    static juce::String create (HostedPlugin&, double sampleRate, int blockSize);
};
