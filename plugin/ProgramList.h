#pragma once

#include <juce_core/juce_core.h>

// The programs a host lists for the plug-in (VST3's program list, LV2's presets): the factory
// presets, given by the layer that knows them, as the editor is. Message thread only.
class ProgramList
{
public:
    virtual ~ProgramList() = default;
    virtual int count() const = 0;
    virtual juce::String name (int index) const = 0;
    // Applies the program's whole sound through the write path, as one step of the history.
    virtual void load (int index) = 0;
};
