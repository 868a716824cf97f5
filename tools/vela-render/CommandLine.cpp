/*
 * Shared command edges: fail writes one stderr line, each CR or LF becoming a space, and returns
 * the exit code; printedHelp matches -h or --help anywhere.
 */
#include "tools/vela-render/CommandLine.h"

#include <iostream>

namespace CommandLine
{
int fail (const juce::String& message, int code)
{
    std::cerr << "vela-render: error: " << message.replaceCharacters ("\r\n", "  ") << std::endl;
    return code;
}

bool printedHelp (const juce::StringArray& args, const juce::String& usage)
{
    if (! args.contains ("--help") && ! args.contains ("-h"))
        return false;
    std::cout << usage;
    return true;
}
} // namespace CommandLine
