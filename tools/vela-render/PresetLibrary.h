#pragma once

#include "presets/PresetFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The presets vela-render can apply, as the plug-in lists them (PresetFile::list over the user's
// folder, <documents>/WREN EQ/Presets), and how a name or a path on the command line finds one.
class PresetLibrary
{
public:
    PresetLibrary();

    const std::vector<PresetFile::Entry>& getEntries() const noexcept { return entries; }

    // A preset by factory or user name (exact first, then ignoring case), or any preset file by
    // path. Fails with a one-line message if nothing matches or the XML is not a preset.
    // `name` is the listed name (for a file: its "name" attribute, else the file name).
    juce::Result find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& presetXml,
                       juce::String& name) const;

private:
    std::vector<PresetFile::Entry> entries;
};
