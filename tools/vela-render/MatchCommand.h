#pragma once

#include <juce_core/juce_core.h>

// `vela-render match`: learns a reference's and a source's long-term semitone spectra from audio
// files, fits all 121 bands to the difference, prints the table and the expected residual, and
// saves the result as a plug-in state (through the plug-in binary, the block --state loads) or a
// preset file. Returns the process's exit status; errors are one "vela-render: error:" line.
namespace MatchCommand
{
int run (const juce::StringArray& args);
juce::String getUsage();
} // namespace MatchCommand
