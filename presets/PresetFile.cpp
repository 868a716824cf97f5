#include "presets/PresetFile.h"

#include "plugin/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

long long leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    long long value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = std::min (value * 10 + (c - '0'), (long long) 1 << 40);
    return negative ? -value : value;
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

int bandIndexOf (const juce::XmlElement& band)
{
    if (! band.hasAttribute ("idx"))
        return -1;
    const auto idx = leadingInteger (band.getStringAttribute ("idx"));
    return (idx >= 0 && idx < ParamIDs::kNumBands) ? (int) idx : -1;
}

int channelOf (const juce::XmlElement& band)
{
    if (! band.hasAttribute ("ch"))
        return -1;
    return (int) juce::jlimit (0LL, 2LL, leadingInteger (band.getStringAttribute ("ch")));
}

bool readNumber (const juce::XmlElement& e, const char* attribute, double& value)
{
    if (! e.hasAttribute (attribute))
        return false;
    value = e.getDoubleAttribute (attribute);
    return ! std::isnan (value);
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
std::optional<Sound> decode (const juce::XmlElement& preset)
{
    if (! isPresetRoot (preset))
        return std::nullopt;

    // Into float range: a parameter's range then clamps it.
    const auto read = [] (const juce::XmlElement& e, const char* attribute) -> std::optional<float>
    {
        double v = 0.0;
        if (! readNumber (e, attribute, v))
            return std::nullopt;
        return (float) std::clamp (v, (double) std::numeric_limits<float>::lowest(), (double) std::numeric_limits<float>::max());
    };

    Sound sound;

    if (const auto* global = preset.getChildByName (kGlobalTag))
        for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
            sound.globals[(size_t) g] = read (*global, ParamIDs::kPresetGlobals[g]);

    for (const auto* band : preset.getChildWithTagNameIterator (kBandTag))
    {
        const int i = bandIndexOf (*band);
        if (i < 0)
            continue;

        for (int which = 0; which < ParamIDs::kParamsPerBand; ++which)
            if (const auto value = read (*band, ParamIDs::kBandPresetAttributes[which]))
                sound.bands[(size_t) i][(size_t) which] = value;

        if (const int ch = channelOf (*band); ch >= 0)
            sound.channels[(size_t) i] = ch;
    }

    return sound;
}
} // namespace PresetFile
