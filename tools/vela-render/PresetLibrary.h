#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The presets vela-render can apply: the factory presets embedded in WrenEQData (the same files
// the plug-in carries) and the user's preset files in <documents>/WREN EQ/Presets, listed in the
// plug-in's order (factory in resource order, then user presets by name ignoring case).
class PresetLibrary
{
public:
    struct Entry
    {
        juce::String name;
        juce::String category;
        bool isFactory = false;
        juce::File file;           // user presets
        int resourceIndex = -1;    // factory presets
    };

    static juce::File getUserPresetFolder();

    PresetLibrary();

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    // A preset by factory or user name (exact first, then ignoring case), or any preset file by
    // path. Fails with a one-line message if nothing matches or the XML is not a preset.
    // `name` is the listed name (for a file: its "name" attribute, else the file name).
    juce::Result find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& presetXml,
                       juce::String& name) const;

    static std::unique_ptr<juce::XmlElement> readEntry (const Entry&);

private:
    std::vector<Entry> entries;
};
