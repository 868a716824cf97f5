#pragma once

#include <juce_core/juce_core.h>

// vela-render plot: pictures of the settings (--response) and of what they do to audio
// (--spectrum), as PNG.
namespace PlotCommand
{
juce::String getUsage();
int run (const juce::StringArray& args);
} // namespace PlotCommand
