#include "presets/PresetFile.h"

#include "plugin/SafeXml.h"

namespace PresetFile
{
namespace
{
// Enough for any number of presets a person saves under one name; bounds the search.
constexpr int kMaxCandidates = 1000;

bool keepInFileName (juce::juce_wchar c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return false;
    return juce::CharPointer_ASCII ("\"#@,;:<>*^|?\\/").indexOf (c) < 0;
}
} // namespace

juce::File getDefaultUserFolder()
{
    // On Linux JUCE resolves this through XDG_DOCUMENTS_DIR, falling back to ~/Documents.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("WREN EQ").getChildFile ("Presets");
}

bool isPresetRoot (const juce::XmlElement& xml)
{
    return xml.getTagName().equalsIgnoreCase (kRootTag);
}

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    if (size > (size_t) kMaxBytes)
        return nullptr;
    return SafeXml::parseDocument (data, size);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    const auto size = file.getSize();
    if (! file.existsAsFile() || size <= 0 || size > kMaxBytes)
        return nullptr;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    return parse (bytes.getData(), bytes.getSize());
}

juce::String listedName (const juce::XmlElement& xml, const juce::File& file)
{
    return xml.getStringAttribute ("name", file.getFileNameWithoutExtension());
}

juce::String fileStemFor (const juce::String& presetName)
{
    juce::String kept;
    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); keepInFileName (c))
            kept += c;

    kept = kept.trim().trimCharactersAtStart ("~ ");

    // Cut by bytes, not characters: a name in a non-Latin script takes two to four bytes a
    // character, and file systems limit the bytes of a name.
    int bytes = 0, characters = 0;
    for (auto p = kept.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());
        if (bytes > kMaxStemBytes)
            return kept.substring (0, characters).trimEnd();
    }
    return kept;
}

juce::File saveTargetFor (const juce::File& folder, const juce::String& presetName)
{
    const auto stem = fileStemFor (presetName);

    for (int n = 1; n <= kMaxCandidates; ++n)
    {
        const auto fileName = (n == 1 ? stem : stem + " (" + juce::String (n) + ")") + kExtension;
        const auto file = folder.getChildFile (fileName);

        // The stem has no separators and never starts with "~", so this always holds; the name
        // must never be able to steer the path.
        if (file.getParentDirectory() != folder)
            return {};

        if (! file.exists())
            return file;
        if (! file.existsAsFile())
            continue;

        const auto xml = read (file);
        if (xml != nullptr && isPresetRoot (*xml) && listedName (*xml, file) == presetName)
            return file;
    }
    return {};
}
} // namespace PresetFile
