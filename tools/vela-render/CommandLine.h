#pragma once

#include <juce_core/juce_core.h>

// What every vela-render command shares at its edges: a failure ends the run with exactly one
// line on stderr, and -h/--help anywhere prints the command's usage.
namespace CommandLine
{
// Prints "vela-render: error: MESSAGE" (line breaks flattened) and returns `code` for the exit.
int fail (const juce::String& message, int code = 1);

// True (after printing `usage`) when the arguments ask for help.
bool printedHelp (const juce::StringArray& args, const juce::String& usage);
} // namespace CommandLine
