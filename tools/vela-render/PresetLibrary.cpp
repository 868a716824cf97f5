#include "tools/vela-render/PresetLibrary.h"

#include "tools/vela-render/HostedPlugin.h"

#if VELA_HOST_HAS_FACTORY_PRESETS
 #include "WrenEQData.h"
#endif

#include <algorithm>

namespace
{
constexpr const char* kPresetTag = "WrenPreset";
constexpr const char* kPresetExtension = ".wrenpreset";

std::unique_ptr<juce::XmlElement> parsePreset (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase (kPresetTag) ? std::move (xml) : nullptr;
}

#if VELA_HOST_HAS_FACTORY_PRESETS
juce::String factoryText (int resourceIndex)
{
    if (resourceIndex < 0 || resourceIndex >= WrenEQData::namedResourceListSize)
        return {};

    int size = 0;
    const auto* data = WrenEQData::getNamedResource (WrenEQData::namedResourceList[resourceIndex], size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}
#endif
} // namespace

juce::File PresetLibrary::getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("WREN EQ").getChildFile ("Presets");
}

PresetLibrary::PresetLibrary()
{
#if VELA_HOST_HAS_FACTORY_PRESETS
    for (int j = 0; j < WrenEQData::namedResourceListSize; ++j)
    {
        const juce::String fileName (WrenEQData::originalFilenames[j]);

        if (! fileName.endsWith (kPresetExtension))
            continue;

        if (auto xml = parsePreset (factoryText (j)))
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

    for (const auto& file : getUserPresetFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + kPresetExtension))
        if (auto xml = parsePreset (file.loadFileAsString()))
        {
            Entry e;
            e.name = xml->getStringAttribute ("name", file.getFileNameWithoutExtension());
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
        return parsePreset (factoryText (e.resourceIndex));
#endif

    return e.file.existsAsFile() ? parsePreset (e.file.loadFileAsString()) : nullptr;
}

juce::Result PresetLibrary::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& presetXml,
                                  juce::String& name) const
{
    // An existing file first, then names (some contain a slash), and only then a missing file.
    const auto file = HostedPlugin::resolvePath (nameOrFile);

    if (file.existsAsFile())
    {
        presetXml = parsePreset (file.loadFileAsString());

        if (presetXml == nullptr)
            return juce::Result::fail ("not a preset file (no WrenPreset element): " + file.getFullPathName());

        name = presetXml->getStringAttribute ("name", file.getFileNameWithoutExtension());
        return juce::Result::ok();
    }

    for (const auto ignoreCase : { false, true })
        for (const auto& e : entries)
            if (ignoreCase ? e.name.equalsIgnoreCase (nameOrFile) : e.name == nameOrFile)
            {
                presetXml = readEntry (e);
                name = e.name;
                return presetXml != nullptr ? juce::Result::ok() : juce::Result::fail ("cannot read preset \"" + e.name + "\"");
            }

    if (nameOrFile.endsWith (kPresetExtension) || nameOrFile.containsChar ('/'))
        return juce::Result::fail ("preset file not found: " + file.getFullPathName());

    return juce::Result::fail ("unknown preset \"" + nameOrFile + "\" (see --list-presets)");
}
