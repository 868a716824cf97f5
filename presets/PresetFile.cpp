/*
 * Reads, lists, checks and writes preset documents without any plug-in state, so the plug-in and
 * the tools decode a preset the same way. Bytes go through parse (size cap, then SafeXml), decode
 * turns a WrenPreset root into a Decoded sound and encode turns a Sound back into a root element.
 * list joins the embedded factory resources and the user folder's files into one ordered list of
 * entries, and read(Entry) fetches an entry's document again. fileStemFor and saveTargetFor turn a
 * preset name into a file in the user folder that can never leave it or overwrite another preset.
 */
#include "presets/PresetFile.h"

#include "plugin/SafeXml.h"

#include <WrenEQData.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace PresetFile
{
namespace
{
// Enough for any number of presets a person saves under one name; bounds the search.
constexpr int kMaxCandidates = 1000;

// Drops C0 and C1 control characters, then the listed separators and punctuation, so the stem can
// hold neither a path separator nor a character JUCE's legal file names would strip.
bool keepInFileName (juce::juce_wchar c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return false;
    return juce::CharPointer_ASCII ("\"#@,;:<>*^|?\\/").indexOf (c) < 0;
}

// Parses like a lenient atoi: skips leading white space, takes one optional sign, then digits
// until the first non-digit, e.g. "  +12abc" gives 12 and "-3" gives -3; text with no digits gives
// 0.
long long leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    long long value = 0;
    // Each step is capped at 2^40, so "99999999999999" reads as 2^40 rather than overflowing, and
    // stays out of any band or channel range.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = std::min (value * 10 + (c - '0'), (long long) 1 << 40);
    return negative ? -value : value;
}

// The shortest decimal that reads back as the same float, as a double, so that files say 0.1
// rather than the float's binary expansion.
double shortestDecimal (float v)
{
    char buffer[64];
    // std::to_chars without a format writes the shortest text that round-trips the float, e.g.
    // "0.1"; reading that text as a double yields 0.1 rather than 0.100000001490116.
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), v);
    double result = v;
    // If formatting fails, the plain widened float is returned instead.
    if (written.ec == std::errc())
        std::from_chars (buffer, written.ptr, result);
    return result;
}

std::unique_ptr<juce::XmlElement> parseResource (int index)
{
    // Out-of-range indices and empty or missing resources give null rather than touching the
    // resource table.
    if (index < 0 || index >= WrenEQData::namedResourceListSize)
        return nullptr;
    int size = 0;
    const auto* data = WrenEQData::getNamedResource (WrenEQData::namedResourceList[index], size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return parse (data, (size_t) size);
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
    // Oversized data is refused before any parsing is attempted.
    if (size > (size_t) kMaxBytes)
        return nullptr;
    return SafeXml::parseDocument (data, size);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    const auto size = file.getSize();
    // The size is checked before loading so a huge file is never read into memory; a missing file
    // or a directory gives null.
    if (! file.existsAsFile() || size <= 0 || size > kMaxBytes)
        return nullptr;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    return parse (bytes.getData(), bytes.getSize());
}

juce::String listedName (const juce::XmlElement& xml, const juce::File& file)
{
    // The file name fallback means a preset with no name attribute is still listed and found by
    // that name.
    return xml.getStringAttribute ("name", file.getFileNameWithoutExtension());
}

int bandIndexOf (const juce::XmlElement& band)
{
    if (! band.hasAttribute ("idx"))
        return -1;
    const auto idx = leadingInteger (band.getStringAttribute ("idx"));
    // Only 0 .. kNumBands - 1 is accepted; a negative or saturated value gives -1, so the band is
    // skipped rather than clamped onto a neighbour.
    return (idx >= 0 && idx < ParamIDs::kNumBands) ? (int) idx : -1;
}

int channelOf (const juce::XmlElement& band)
{
    if (! band.hasAttribute ("ch"))
        return -1;
    // Unlike the band index, a channel is clamped rather than refused, e.g. "7" gives 2 and "-1"
    // gives 0; only a missing attribute gives -1.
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

    // Trimming happens after filtering, so spaces left exposed by removed characters are dropped
    // too; leading spaces and "~" characters are stripped together.
    kept = kept.trim().trimCharactersAtStart ("~ ");

    // Cut by bytes, not characters: a name in a non-Latin script takes two to four bytes a
    // character, and file systems limit the bytes of a name.
    int bytes = 0, characters = 0;
    // Counts characters alongside bytes so that substring, which takes character indices, cuts
    // just before the character that would pass kMaxStemBytes, never through its bytes.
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
        // Candidate 1 has no suffix, then " (2)", " (3)" and so on, e.g. "Warm.wrenpreset", then
        // "Warm (2).wrenpreset".
        const auto fileName = (n == 1 ? stem : stem + " (" + juce::String (n) + ")") + kExtension;
        const auto file = folder.getChildFile (fileName);

        // The stem has no separators and never starts with "~", so this always holds; the name
        // must never be able to steer the path.
        if (file.getParentDirectory() != folder)
            return {};

        if (! file.exists())
            return file;
        // A directory with the candidate's name is skipped, never replaced.
        if (! file.existsAsFile())
            continue;

        const auto xml = read (file);
        // A file is reused only when it parses as a preset listed under exactly this name
        // (case-sensitive), so saving "Warm" again overwrites its own file while one holding
        // "warm" or any unreadable file moves the search on.
        if (xml != nullptr && isPresetRoot (*xml) && listedName (*xml, file) == presetName)
            return file;
    }
    // All kMaxCandidates names were taken; the caller treats the empty File as failure.
    return {};
}
std::optional<Decoded> decode (const juce::XmlElement& preset)
{
    if (! isPresetRoot (preset))
        return std::nullopt;

    // Into float range: a parameter's range then clamps it.
    const auto read = [] (const juce::XmlElement& e, const char* attribute) -> std::optional<float>
    {
        double v = 0.0;
        if (! readNumber (e, attribute, v))
            return std::nullopt;
        // Clamping to the float range turns huge doubles and infinities into the largest finite
        // floats, so the cast never overflows; parameter ranges clamp further.
        return (float) std::clamp (v, (double) std::numeric_limits<float>::lowest(), (double) std::numeric_limits<float>::max());
    };

    Decoded sound;
    // A preset is a whole sound: a band it does not route plays on both channels, unbypassed, a
    // global it does not name takes its default, and the plug-in is on.
    sound.channels.emplace();
    sound.switchesOn = true;
    auto globalSeen = false;

    for (const auto* entry : preset.getChildIterator())
    {
        if (entry->isTextElement())
            continue;

        // Every element counts as an entry, including unknown tags, repeated Global elements and
        // bands with a bad index, so setsNothing can tell "sets nothing" apart from an empty Init
        // preset.
        ++sound.entries;
        auto applied = false;

        if (entry->hasTagName (kGlobalTag))
        {
            // The first Global element holds the globals; later ones are not read.
            if (std::exchange (globalSeen, true))
                continue;

            for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
                if (const auto value = read (*entry, ParamIDs::kPresetGlobals[g]))
                {
                    sound.globals[(size_t) g] = value;
                    applied = true;
                }
        }
        else if (entry->hasTagName (kBandTag))
        {
            // A band with a missing or out-of-range index is counted but sets nothing; a repeated
            // index overwrites only the attributes the later element gives.
            const int i = bandIndexOf (*entry);
            if (i < 0)
                continue;

            for (int which = 0; which < ParamIDs::kParamsPerBand; ++which)
                if (const auto value = read (*entry, ParamIDs::kBandPresetAttributes[which]))
                {
                    sound.bands[(size_t) i][(size_t) which] = value;
                    applied = true;
                }
            // A type without a Q takes the type's starting Q, as the type menu gives it.
            auto& band = sound.bands[(size_t) i];
            // Fills Q only when this element set a type and no Q has been set for the band, so an
            // explicit Q, even one from an earlier element, is kept.
            if (const auto& type = band[ParamIDs::BandType]; type && ! band[ParamIDs::BandQ] && std::isfinite (*type))
                band[ParamIDs::BandQ] = (float) BandLimits::defaultQForTypeValue (*type);

            // A present "ch" counts as applied even when it sets no value, so an element that only
            // routes a band is not an empty entry.
            if (const int ch = channelOf (*entry); ch >= 0)
            {
                (*sound.channels)[(size_t) i] = ch;
                applied = true;
            }
        }

        if (applied)
            ++sound.entriesApplied;
    }

    // Globals the preset leaves unset take the default of the matching kGlobals row by id; a
    // preset global with no such row stays unset.
    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        for (const auto& row : ParamIDs::kGlobals)
            if (! sound.globals[(size_t) g] && std::string_view (row.id) == ParamIDs::kPresetGlobals[g])
                sound.globals[(size_t) g] = row.defaultValue;

    return sound;
}
std::unique_ptr<juce::XmlElement> encode (const Sound& sound, const juce::String& name, const juce::String& category)
{
    auto root = std::make_unique<juce::XmlElement> (kRootTag);
    // The written root carries a schema number, the name and the category; decode reads neither
    // the name nor the category, they are used only by listing.
    root->setAttribute ("schema", 1);
    root->setAttribute ("name", name);
    root->setAttribute ("category", category);

    // A Global element only where there is a global to say: an empty one would be an entry that
    // sets nothing.
    juce::XmlElement* global = nullptr;
    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        if (const auto& value = sound.globals[(size_t) g])
        {
            if (global == nullptr)
                global = root->createNewChildElement (kGlobalTag);
            global->setAttribute (ParamIDs::kPresetGlobals[g], shortestDecimal (*value));
        }

    for (int band = 0; band < ParamIDs::kNumBands; ++band)
    {
        const auto& values = sound.bands[(size_t) band];
        // A sound with no channel table writes every band as channel 0, so "ch" is omitted and
        // only set values decide whether the band appears.
        const int channel = sound.channels ? (*sound.channels)[(size_t) band] : 0;
        // A band is written when it is routed or sets at least one value; a band with neither adds
        // no element, matching decode's defaults for unmentioned bands.
        if (channel == 0 && std::none_of (values.begin(), values.end(), [] (const auto& v) { return v.has_value(); }))
            continue;

        auto* e = root->createNewChildElement (kBandTag);
        e->setAttribute ("idx", band);
        for (size_t k = 0; k < values.size(); ++k)
            if (values[k])
                e->setAttribute (ParamIDs::kBandPresetAttributes[k], shortestDecimal (*values[k]));
        if (channel != 0)
            e->setAttribute ("ch", channel);
    }
    return root;
}

std::vector<Entry> list (const juce::File& userFolder)
{
    std::vector<Entry> entries;

    // Factory presets come from the embedded resources whose original file name has the preset
    // extension and whose document has the preset root; others are ignored.
    for (int j = 0; j < WrenEQData::namedResourceListSize; ++j)
    {
        const juce::String fileName (WrenEQData::getNamedResourceOriginalFilename (WrenEQData::namedResourceList[j]));
        if (! fileName.endsWith (kExtension))
            continue;
        const auto xml = parseResource (j);
        if (xml == nullptr || ! isPresetRoot (*xml))
            continue;

        Entry entry;
        // Falls back to the original file name up to its last dot, and the category to "Factory".
        entry.name = xml->getStringAttribute ("name", fileName.upToLastOccurrenceOf (".", false, false));
        entry.category = xml->getStringAttribute ("category", "Factory");
        entry.isFactory = true;
        entry.resourceIndex = j;
        entries.push_back (std::move (entry));
    }

    std::vector<Entry> user;
    // Only the folder's top level is scanned; subfolders are not searched.
    if (userFolder.isDirectory())
        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kExtension))
        {
            const auto xml = read (file);
            if (xml == nullptr || ! isPresetRoot (*xml))
                continue;

            Entry entry;
            entry.name = listedName (*xml, file);
            entry.category = xml->getStringAttribute ("category", "User");
            entry.file = file;
            user.push_back (std::move (entry));
        }

    // stable_sort compares names ignoring case, so names equal up to case keep the order
    // findChildFiles returned.
    std::stable_sort (user.begin(), user.end(), [] (const Entry& a, const Entry& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    // Factory entries always come first in resource order, user entries after them.
    entries.insert (entries.end(), user.begin(), user.end());
    return entries;
}

std::unique_ptr<juce::XmlElement> read (const Entry& entry)
{
    auto xml = entry.isFactory ? parseResource (entry.resourceIndex) : read (entry.file);
    // The root check repeats here so a resource or file changed since listing to a non-preset
    // document gives null.
    return xml != nullptr && isPresetRoot (*xml) ? std::move (xml) : nullptr;
}

juce::Result check (const juce::XmlElement* preset, const juce::String& source)
{
    // Null stands for a document that failed parse or read, so its message covers size, truncation
    // and non-XML alike.
    if (preset == nullptr)
        return juce::Result::fail ("not a valid preset file (damaged, cut short, too large or not XML): " + source);

    const auto sound = decode (*preset);

    if (! sound)
        return juce::Result::fail ("not a preset file (no " + juce::String (kRootTag) + " element): " + source);

    // A preset with no entries at all passes: it is an intended reset, unlike one whose entries
    // all failed to apply.
    if (sound->setsNothing())
        return juce::Result::fail ("the preset sets nothing (none of its " + juce::String (sound->entries)
                                   + " entries names a band from 0 to " + juce::String (ParamIDs::kNumBands - 1)
                                   + " or a setting with a readable value): " + source);

    return juce::Result::ok();
}
} // namespace PresetFile
