#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

#include "plugin/ParameterIds.h"
#include "plugin/Sound.h"

// Preset files, shared by the plug-in's preset manager and by vela-render (which hosts the built
// plug-in and never links its code): where user presets live, which presets there are (the
// factory presets embedded in the plug-in, then the user's files), how a preset file is read
// into a Sound and a Sound written as one, and which file a preset of a given name is saved to.
// JUCE core only.
namespace PresetFile
{
inline constexpr const char* kExtension = ".wrenpreset";
inline constexpr const char* kRootTag = "WrenPreset";
inline constexpr const char* kGlobalTag = "Global";
inline constexpr const char* kBandTag = "Band";

// Preset files are a few kilobytes; anything far larger is not one of ours.
inline constexpr juce::int64 kMaxBytes = 1 << 20;

// The longest file name stem, in UTF-8 bytes: room is left for a " (n)" suffix, the extension
// and the temporary file written beside the target, well inside the usual 255-byte name limit.
inline constexpr int kMaxStemBytes = 128;

// Documents folder (XDG lookup, ~/Documents when unset), then "WREN EQ", "Presets".
juce::File getDefaultUserFolder();

// The root tag, compared ignoring case.
bool isPresetRoot (const juce::XmlElement&);

// The bytes of a preset file or resource, parsed through SafeXml as one complete document (a
// file cut off mid-write is refused); null for data larger than kMaxBytes. The root tag is not
// checked.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> read (const juce::File&);

// The name a preset is listed under: its "name" attribute, else the file name without extension.
juce::String listedName (const juce::XmlElement&, const juce::File&);

// Reading a preset's elements, the same for the plug-in and the tools.
// Band index of a "Band" element: the leading base-ten integer of "idx" (after white space and a
// sign), or -1 when it is missing or outside 0 .. kNumBands - 1. Huge values saturate rather
// than wrap, so they stay out of range instead of landing on a band.
int bandIndexOf (const juce::XmlElement& band);
// Channel assignment of a "Band" element: "ch" read the same way and clamped to 0..2; -1 when absent.
int channelOf (const juce::XmlElement& band);
// A numeric attribute, when present. "nan" parses as a number but has no place in any range, so
// it counts as absent; infinities are left for the parameter's range to clamp.
bool readNumber (const juce::XmlElement&, const char* attribute, double& value);

// What a preset document sets, as the one reading of a preset's elements (shared by the preset
// manager's loads and its changed-since snapshot, and vela-render), with how many of its
// entries were read.
struct Decoded : Sound
{
    // The root's child elements, and how many of them set at least one value. A preset with no
    // entries (Init) is a reset; one whose entries all name no band or hold no readable value
    // sets nothing and is refused by the tools rather than applied as a silent reset.
    int entries = 0;
    int entriesApplied = 0;
    bool setsNothing() const noexcept { return entries > 0 && entriesApplied == 0; }
};

// The sound a preset document sets; empty when the root is not a preset's. Elements are read in
// order, so a band given twice takes the later values; bands outside the table are skipped.
std::optional<Decoded> decode (const juce::XmlElement& preset);

// A sound as a preset document, the one writer of preset files: the globals it sets, and a Band
// element for every band it sets or routes (with the values it sets, each the shortest decimal
// that reads back as the same float).
std::unique_ptr<juce::XmlElement> encode (const Sound&, const juce::String& name, const juce::String& category);

// The presets there are, in the order the plug-in and the tools list them: the factory presets
// embedded in the plug-in in resource order, then the preset files in `userFolder` by name
// (ignoring case; equal names keep the folder's order). A file that is not a complete preset
// document (cut off mid-write, say) is not listed.
struct Entry
{
    juce::String name;
    juce::String category;
    bool isFactory = false;
    juce::File file;          // user presets only
    int resourceIndex = -1;   // index into WrenEQData::namedResourceList, factory presets only
};
std::vector<Entry> list (const juce::File& userFolder);
// The document of an entry, or null when it cannot be read or is not a preset.
std::unique_ptr<juce::XmlElement> read (const Entry&);

// The tools' one verdict on a preset document read from `source` (a file path or a preset's
// name), null when it could not be parsed: ok, or one line saying why it is not applied (not
// readable, not a preset, or it sets nothing).
juce::Result check (const juce::XmlElement* preset, const juce::String& source);

// The file name stem for a preset name: characters that are not allowed or not wanted in file
// names removed (path separators, the punctuation JUCE's legal file names drop, control
// characters), a leading "~" (read as the home folder by path handling) and surrounding spaces
// dropped, then cut to kMaxStemBytes on a character boundary. May be empty.
juce::String fileStemFor (const juce::String& presetName);

// The file in `folder` that a preset of this (trimmed) name is saved to: "<stem>.wrenpreset",
// else "<stem> (2).wrenpreset", "<stem> (3).wrenpreset", ... the first that is free or already
// holds a preset listed under exactly this name (saving again replaces it). A file holding any
// other preset, or anything that is not a readable preset, is never replaced. An empty File when
// no candidate is left.
juce::File saveTargetFor (const juce::File& folder, const juce::String& presetName);
} // namespace PresetFile
