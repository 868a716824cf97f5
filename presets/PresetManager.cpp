/*
 * Holds the plug-in's preset list, the current preset's name and a snapshot of the normalised
 * values that preset set, and moves sounds between preset documents and the processor.
 * snapshotParams fixes one parameter order, globals first then each band's parameters, shared by
 * the snapshot, snapshotOf and currentSound. A load applies the decoded sound through
 * processor.settings, then captures the snapshot and records the name in the APVTS state; a save
 * encodes the current sound, writes it and captures the snapshot from that same element, so
 * hasChangedSinceSnapshot starts at false after either.
 */
#include "presets/PresetManager.h"

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/SafeFileWriter.h"
#include "plugin/StateProperties.h"
#include "presets/PresetFile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kNumBands = ParamIDs::kNumBands;
constexpr int kNumGlobals = ParamIDs::kNumPresetGlobals;
constexpr int kPerBand = ParamIDs::kParamsPerBand;

// Position of a band parameter in the snapshot (and in snapshotParams).
constexpr size_t slotOf (int band, int which) { return (size_t) (kNumGlobals + kPerBand * band + which); }

float realValueOf (const juce::RangedAudioParameter& param)
{
    return param.convertFrom0to1 (param.getValue());
}
} // namespace

PresetManager::PresetManager (LucentWeaverProcessor& p) : PresetManager (p, PresetFile::getDefaultUserFolder()) {}

PresetManager::PresetManager (LucentWeaverProcessor& p, const juce::File& userPresetFolder)
    : processor (p), userFolder (userPresetFolder)
{
    // The order of these pushes is the snapshot order; slotOf and snapshotOf depend on it.
    snapshotParams.reserve ((size_t) kNumSnapshotValues);
    for (auto* id : ParamIDs::kPresetGlobals)
        snapshotParams.push_back (processor.apvts.getParameter (id));
    for (int band = 0; band < kNumBands; ++band)
        for (int which = 0; which < kPerBand; ++which)
            snapshotParams.push_back (processor.apvts.getParameter (ParameterLayout::bandParamID ((ParamIDs::BandParam) which, band)));
    // Every preset global and band parameter id must exist in the layout; later code dereferences
    // these pointers unchecked.
    jassert (std::find (snapshotParams.begin(), snapshotParams.end(), nullptr) == snapshotParams.end());
}

void PresetManager::rescan()
{
    presets = PresetFile::list (userFolder);
}

std::vector<float> PresetManager::snapshotOf (const Sound& sound) const
{
    // What the preset alone sets: every parameter at its default unless the preset sets it.
    std::vector<float> values;
    values.reserve (snapshotParams.size());
    for (size_t k = 0; k < snapshotParams.size(); ++k)
    {
        const auto* param = snapshotParams[k];
        // For band slots, (k - kNumGlobals) / kPerBand gives the band and the remainder gives the
        // parameter within it, the inverse of slotOf.
        const auto& value = k < (size_t) kNumGlobals ? sound.globals[k] : sound.bands[(k - kNumGlobals) / kPerBand][(k - kNumGlobals) % kPerBand];
        values.push_back (value ? param->convertTo0to1 (*value) : param->getDefaultValue());
    }
    return values;
}

void PresetManager::applyXml (const juce::XmlElement& xml)
{
    if (const auto sound = PresetFile::decode (xml))
        processor.settings.applySound (*sound);
}

void PresetManager::captureSnapshotFromXml (const juce::XmlElement& xml)
{
    if (const auto sound = PresetFile::decode (xml))
        snapshot = snapshotOf (*sound);
}

bool PresetManager::loadPreset (const PresetFile::Entry& info)
{
    const auto xml = PresetFile::read (info);
    // A false return happens before anything is applied, so a failed load leaves the parameters,
    // name and snapshot untouched.
    if (xml == nullptr || ! PresetFile::isPresetRoot (*xml))
        return false;

    // The sound is applied before the snapshot and name change, so the snapshot describes what was
    // just applied.
    applyXml (*xml);
    captureSnapshotFromXml (*xml);
    setCurrent (info.name);
    return true;
}

void PresetManager::setCurrent (const juce::String& presetName)
{
    currentName = presetName;
    // The name is also stored in the state tree so restoreCurrentFromState can find it after a
    // reload or a slot switch.
    processor.apvts.state.setProperty (StateProperties::presetName, presetName, nullptr);
}

Sound PresetManager::currentSound() const
{
    Sound sound;
    sound.channels.emplace();
    for (int g = 0; g < kNumGlobals; ++g)
        sound.globals[(size_t) g] = realValueOf (*snapshotParams[(size_t) g]);

    // The routing as the display engine plays it (the write path keeps it equal to the state's).
    const auto& display = processor.settings.display();
    for (int band = 0; band < kNumBands; ++band)
    {
        const auto base = slotOf (band, 0);
        const int channel = display.getBandChannel (band);

        // A band is saved when it is routed, or when any of its parameters sits at least
        // kChangeTolerance (normalised) from its default; an untouched band is left out of the
        // file.
        bool shaped = channel != 0;
        for (size_t k = 0; k < (size_t) kPerBand && ! shaped; ++k)
        {
            const auto* param = snapshotParams[base + k];
            shaped = std::abs (param->getValue() - param->getDefaultValue()) >= kChangeTolerance;
        }
        if (! shaped)
            continue;

        // A shaped band writes all its parameters, not only the moved ones, so the file fixes
        // every value of that band.
        for (size_t k = 0; k < (size_t) kPerBand; ++k)
            sound.bands[(size_t) band][k] = realValueOf (*snapshotParams[base + k]);
        (*sound.channels)[(size_t) band] = channel;
    }
    return sound;
}

bool PresetManager::saveCurrentAsUserPreset (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    // Encoding comes before touching the folder; nothing on disk changes until the target is known
    // and written.
    const auto element = PresetFile::encode (currentSound(), trimmed, "User");

    if (! userFolder.createDirectory().wasOk() || ! userFolder.isDirectory())
        return false;

    // Always a file directly in the folder; never one that holds another preset.
    const auto target = PresetFile::saveTargetFor (userFolder, trimmed);
    if (target == juce::File())
        return false;

    // Written beside the target, then moved over it.
    if (SafeFileWriter::write (target, element->toString()).failed())
        return false;

    // The list is rebuilt before the name is set, so the new preset is found in presets by
    // findPreset and shown in the menu.
    rescan();
    setCurrent (trimmed);
    // The snapshot comes from the very element just written, so the changed dot clears after a
    // save.
    captureSnapshotFromXml (*element);
    return true;
}

void PresetManager::restoreCurrentFromState()
{
    currentName = processor.apvts.state.getProperty (StateProperties::presetName).toString();
    snapshot.clear();
    if (currentName.isEmpty())
        return;

    // Uses the list as it stands without rescanning; a name not in the list leaves the snapshot
    // empty, and the preset bar then shows no changed dot.
    if (const auto* info = findPreset (currentName))
        if (const auto xml = PresetFile::read (*info))
            captureSnapshotFromXml (*xml);
}

const PresetFile::Entry* PresetManager::findPreset (const juce::String& presetName) const
{
    for (const auto& info : presets)
        if (info.name == presetName)
            return &info;
    return nullptr;
}

bool PresetManager::hasChangedSinceSnapshot() const
{
    // An empty or mismatched snapshot counts as unchanged rather than comparing partial data.
    if (currentName.isEmpty() || snapshot.size() != snapshotParams.size())
        return false;
    for (size_t k = 0; k < snapshot.size(); ++k)
        if (std::abs (snapshotParams[k]->getValue() - snapshot[k]) > kChangeTolerance)
            return true;
    return false;
}
