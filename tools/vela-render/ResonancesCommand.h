#pragma once

#include <juce_core/juce_core.h>

// `vela-render resonances FILE [--top N] [--json]`: the notes that ring through a whole file,
// ranked by how far they stand over their neighbours. Returns the process's exit status; errors
// are one "vela-render: error:" line on standard error.
namespace ResonancesCommand
{
int run (const juce::StringArray& args);
juce::String getUsage();
} // namespace ResonancesCommand
