#pragma once

#include "plugin/ProgramList.h"
#include "presets/PresetFile.h"

#include <vector>

class LucentWeaverProcessor;

// The factory presets as the host's program list, after a first program that changes nothing:
// hosts select program 0 when they load a session, and a restored session must play as saved.
// Loading a preset is what the preset bar does with it (its whole sound through the write path,
// its name in the state).
class FactoryPrograms final : public ProgramList
{
public:
    explicit FactoryPrograms (LucentWeaverProcessor&);

    static constexpr const char* kAsSetName = "Current sound";

    int count() const override { return 1 + (int) entries.size(); }
    juce::String name (int index) const override;
    void load (int index) override;

private:
    LucentWeaverProcessor& processor;
    std::vector<PresetFile::Entry> entries;
};
