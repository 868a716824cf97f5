/*
 * Turns a command-line word into preset XML plus the name the preset list shows. A word is tried
 * as an existing file first, then against the listed presets, and only then reported as missing.
 * The list is read once, at construction, from the default user folder.
 */
#include "tools/vela-render/PresetLibrary.h"

#include "tools/vela-render/HostedPlugin.h"

// The folder is listed once here, so presets added later are not seen by this object.
PresetLibrary::PresetLibrary() : entries (PresetFile::list (PresetFile::getDefaultUserFolder())) {}

juce::Result PresetLibrary::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& presetXml,
                                  juce::String& name) const
{
    // An existing file first, then names (some contain a slash), and only then a missing file.
    const auto file = HostedPlugin::resolvePath (nameOrFile);

    if (file.existsAsFile())
    {
        auto xml = PresetFile::read (file);

        // A file that exists but is not a valid preset fails here and is not looked up by name.
        if (const auto verdict = PresetFile::check (xml.get(), file.getFullPathName()); verdict.failed())
            return verdict;

        name = PresetFile::listedName (*xml, file);
        presetXml = std::move (xml);
        return juce::Result::ok();
    }

    // Two passes: an exact match anywhere in the list wins over an earlier entry that only matches
    // when case is ignored. Within a pass, the first entry in list order wins.
    for (const auto ignoreCase : { false, true })
        for (const auto& e : entries)
            if (ignoreCase ? e.name.equalsIgnoreCase (nameOrFile) : e.name == nameOrFile)
            {
                presetXml = PresetFile::read (e);
                name = e.name;
                // presetXml and name are set before the check, so the caller receives them even
                // when the verdict fails.
                return PresetFile::check (presetXml.get(), "\"" + e.name + "\"");
            }

    // When nothing matches, a word that looks like a path is reported as a missing file with its
    // resolved full path. Anything else is reported as an unknown preset name.
    if (nameOrFile.endsWith (PresetFile::kExtension) || nameOrFile.containsChar ('/'))
        return juce::Result::fail ("preset file not found: " + file.getFullPathName());

    return juce::Result::fail ("unknown preset \"" + nameOrFile + "\" (see --list-presets)");
}
