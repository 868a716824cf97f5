/*
 * Builds the --info text. Identity and bus lines come from the loaded instance. Latency is read
 * after preparing the plug-in in stereo at the given rate and block size; tail and SIMD lines
 * follow, and the plug-in is released. Last comes a fixed-width table with a row per host
 * parameter, where ParameterTable fills in the string ID and range only when the host's numeric ID
 * matches.
 */
#include "tools/vela-render/PluginInfoReport.h"

#include "tools/vela-render/ParameterTable.h"

#include "engine/kernels/KernelChoice.h"

#include <cstdlib>

namespace
{
// A null bus reads "none"; otherwise its name, default layout, channel count and whether it starts
// enabled.
juce::String describeBus (const juce::AudioProcessor::Bus* bus)
{
    if (bus == nullptr)
        return "none";

    const auto layout = bus->getDefaultLayout();
    return "\"" + bus->getName() + "\" " + layout.getDescription() + " (" + juce::String (layout.size()) + " ch"
         + (bus->isEnabledByDefault() ? ", enabled by default)" : ", disabled by default)");
}

// Pads but never cuts, so longer text pushes the later columns right.
juce::String column (const juce::String& text, int width)
{
    return text.paddedRight (' ', width) + " ";
}
} // namespace

juce::String PluginInfoReport::create (HostedPlugin& plugin, double sampleRate, int blockSize)
{
    auto& instance = plugin.getInstance();
    const auto& d = plugin.getDescription();
    juce::String out;

    out << "Name:       " << instance.getName() << "\n"
        << "Vendor:     " << d.manufacturerName << "\n"
        << "Version:    " << d.version << "\n"
        << "Category:   " << d.category << "\n"
        << "Bundle:     " << plugin.getBundle().getFullPathName() << "\n"
        << "Input bus:  " << describeBus (instance.getBus (true, 0)) << "\n"
        << "Output bus: " << describeBus (instance.getBus (false, 0)) << "\n";

    // A failed prepare doesn't stop the report; the latency line shows the error instead.
    const auto prepared = plugin.prepareToRender (sampleRate, blockSize, 2);

    if (prepared.wasOk())
        out << "Latency:    " << plugin.reportedLatency() << " samples at " << sampleRate << " Hz, block " << blockSize << "\n";
    else
        out << "Latency:    unknown (" << prepared.getErrorMessage() << ")\n";

    out << "Tail:       " << instance.getTailLengthSeconds() << " s\n";
    // The plug-in makes the same choice by the same rule, from the same environment and processor.
    out << "SIMD:       " << KernelChoice::choose (std::getenv ("VELA_SIMD")).describe() << "\n";
    // Released whether or not prepare succeeded.
    plugin.release();

    const auto& table = ParameterTable::get();
    auto* bypass = plugin.getBypassParameter();
    const auto num = plugin.getNumParameters();

    out << "Parameters: " << num << " (" << table.size() << " of the plug-in"
        << (num > table.size() ? ", plus what the VST3 wrapper adds: the host bypass and the program list)" : ")") << "\n\n";

    out << column ("index", 5) << column ("vst3 id", 10) << column ("id", 15) << column ("name", 16) << column ("default", 14)
        << "range\n";

    for (int i = 0; i < num; ++i)
    {
        auto* p = plugin.parameterAt (i);
        const auto vstId = plugin.getVst3ParamId (i);
        juce::String id = "-", range;

        // Our string ID, only where the host's numeric ID confirms it.
        if (i < table.size() && ParameterTable::getVst3ParamId (table[i].id) == vstId)
        {
            id = table[i].id;
            range = table[i].rangeText;
        }

        out << column (juce::String (i), 5) << column (juce::String (vstId), 10) << column (id, 15)
            << column (p->getName (64), 16) << column (p->getText (p->getDefaultValue(), 64), 14) << range;

        if (p == bypass)
            out << "   (host bypass, added by the VST3 wrapper)";
        else if (i >= table.size())
            out << "   (the program list, added by the VST3 wrapper)";

        out << "\n";
    }

    return out;
}
