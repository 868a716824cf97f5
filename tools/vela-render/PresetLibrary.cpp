#include "tools/vela-render/PresetLibrary.h"

#include "presets/PresetFile.h"
#include "tools/vela-render/HostedPlugin.h"

#if VELA_HOST_HAS_FACTORY_PRESETS
 #include "WrenEQData.h"
#endif

#include <algorithm>

namespace
{
// Read with the plug-in's own preset file rules: the guarded parser, complete documents only.
std::unique_ptr<juce::XmlElement> presetOnly (std::unique_ptr<juce::XmlElement> xml)
{
    return xml != nullptr && PresetFile::isPresetRoot (*xml) ? std::move (xml) : nullptr;
}

#if VELA_HOST_HAS_FACTORY_PRESETS
std::unique_ptr<juce::XmlElement> readFactory (int resourceIndex)
{
    if (resourceIndex < 0 || resourceIndex >= WrenEQData::namedResourceListSize)
        return nullptr;

    int size = 0;
    const auto* data = WrenEQData::getNamedResource (WrenEQData::namedResourceList[resourceIndex], size);
    return data != nullptr && size > 0 ? presetOnly (PresetFile::parse (data, (size_t) size)) : nullptr;
}
#endif
} // namespace

juce::File PresetLibrary::getUserPresetFolder()
{
    return PresetFile::getDefaultUserFolder();
}

PresetLibrary::PresetLibrary()
{
#if VELA_HOST_HAS_FACTORY_PRESETS
    for (int j = 0; j < WrenEQData::namedResourceListSize; ++j)
    {
        const juce::String fileName (WrenEQData::originalFilenames[j]);

        if (! fileName.endsWith (PresetFile::kExtension))
            continue;

        if (auto xml = readFactory (j))
        {
            Entry e;
            e.name = xml->getStringAttribute ("name", fileName.upToLastOccurrenceOf (".", false, false));
            e.category = xml->getStringAttribute ("category", "Factory");
            e.isFactory = true;
            e.resourceIndex = j;
            entries.push_back (e);
        }
    }
#endif

    std::vector<Entry> user;

    for (const auto& file : getUserPresetFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFile::kExtension))
        if (auto xml = presetOnly (PresetFile::read (file)))
        {
            Entry e;
            e.name = PresetFile::listedName (*xml, file);
            e.category = xml->getStringAttribute ("category", "User");
            e.file = file;
            user.push_back (e);
        }

    std::stable_sort (user.begin(), user.end(), [] (const Entry& a, const Entry& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    entries.insert (entries.end(), user.begin(), user.end());
}

std::unique_ptr<juce::XmlElement> PresetLibrary::readEntry (const Entry& e)
{
#if VELA_HOST_HAS_FACTORY_PRESETS
    if (e.isFactory)
        return readFactory (e.resourceIndex);
#endif

    return presetOnly (PresetFile::read (e.file));
}

juce::Result PresetLibrary::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& presetXml,
                                  juce::String& name) const
{
    // An existing file first, then names (some contain a slash), and only then a missing file.
    const auto file = HostedPlugin::resolvePath (nameOrFile);

    if (file.existsAsFile())
    {
        auto xml = PresetFile::read (file);

        if (const auto verdict = PresetFile::check (xml.get(), file.getFullPathName()); verdict.failed())
            return verdict;

        name = PresetFile::listedName (*xml, file);
        presetXml = std::move (xml);
        return juce::Result::ok();
    }

    for (const auto ignoreCase : { false, true })
        for (const auto& e : entries)
            if (ignoreCase ? e.name.equalsIgnoreCase (nameOrFile) : e.name == nameOrFile)
            {
                presetXml = readEntry (e);
                name = e.name;
                return PresetFile::check (presetXml.get(), "\"" + e.name + "\"");
            }

    if (nameOrFile.endsWith (PresetFile::kExtension) || nameOrFile.containsChar ('/'))
        return juce::Result::fail ("preset file not found: " + file.getFullPathName());

    return juce::Result::fail ("unknown preset \"" + nameOrFile + "\" (see --list-presets)");
}
