#pragma once

#include <juce_core/juce_core.h>

// Plug-in state files for --state and --save-state: the plug-in's own state block (JUCE's
// XML-in-binary, magic "VC2!", root element "PARAMETERS"). A plain XML text file with that root
// is accepted as well, so that a state can be written or edited by hand. Either is read with the
// plug-in's own guarded reader; anything it would ignore (damaged, cut short, another root) fails
// here with a one-line message instead.
class StateFile
{
public:
    static juce::Result read (const juce::File&, juce::MemoryBlock& block);
    static juce::Result write (const juce::File&, const juce::MemoryBlock& block);
};
