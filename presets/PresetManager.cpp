#include "presets/PresetManager.h"

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/SafeFileWriter.h"
#include "plugin/StateProperties.h"
#include "presets/PresetFile.h"

#include <WrenEQData.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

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

// The shortest decimal that reads back as the same float, as a double, so that files say 0.1
// rather than the float's binary expansion.
double shortestDecimal (float v)
{
    char buffer[64];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), v);
    double result = v;
    if (written.ec == std::errc())
        std::from_chars (buffer, written.ptr, result);
    return result;
}

std::unique_ptr<juce::XmlElement> parseResource (int index)
{
    if (index < 0 || index >= WrenEQData::namedResourceListSize)
        return nullptr;
    int size = 0;
    const auto* data = WrenEQData::getNamedResource (WrenEQData::namedResourceList[index], size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return PresetFile::parse (data, (size_t) size);
}
} // namespace

PresetManager::PresetManager (LucentWeaverProcessor& p) : PresetManager (p, PresetFile::getDefaultUserFolder()) {}

PresetManager::PresetManager (LucentWeaverProcessor& p, const juce::File& userPresetFolder)
    : processor (p), userFolder (userPresetFolder)
{
    snapshotParams.reserve ((size_t) kNumSnapshotValues);
    for (auto* id : ParamIDs::kPresetGlobals)
        snapshotParams.push_back (processor.apvts.getParameter (id));
    for (int band = 0; band < kNumBands; ++band)
        for (int which = 0; which < kPerBand; ++which)
            snapshotParams.push_back (processor.apvts.getParameter (ParameterLayout::bandParamID ((ParamIDs::BandParam) which, band)));
    jassert (std::find (snapshotParams.begin(), snapshotParams.end(), nullptr) == snapshotParams.end());
}

void PresetManager::rescan()
{
    presets.clear();

    for (int j = 0; j < WrenEQData::namedResourceListSize; ++j)
    {
        const juce::String fileName (WrenEQData::getNamedResourceOriginalFilename (WrenEQData::namedResourceList[j]));
        if (! fileName.endsWith (PresetFile::kExtension))
            continue;
        const auto xml = parseResource (j);
        if (xml == nullptr || ! PresetFile::isPresetRoot (*xml))
            continue;

        Info info;
        info.name = xml->getStringAttribute ("name", fileName.upToLastOccurrenceOf (".", false, false));
        info.category = xml->getStringAttribute ("category", "Factory");
        info.isFactory = true;
        info.resourceIndex = j;
        presets.push_back (std::move (info));
    }

    if (userFolder.isDirectory())
    {
        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFile::kExtension))
        {
            const auto xml = PresetFile::read (file);
            if (xml == nullptr || ! PresetFile::isPresetRoot (*xml))
                continue;

            Info info;
            info.name = PresetFile::listedName (*xml, file);
            info.category = xml->getStringAttribute ("category", "User");
            info.file = file;
            presets.push_back (std::move (info));
        }
    }

    // Factory first in resource order, then users by name; equal names keep the listing order.
    std::stable_sort (presets.begin(), presets.end(), [] (const Info& a, const Info& b) {
        if (a.isFactory != b.isFactory)
            return a.isFactory;
        if (a.isFactory)
            return a.resourceIndex < b.resourceIndex;
        return a.name.compareIgnoreCase (b.name) < 0;
    });
}

std::vector<float> PresetManager::targetValues (const PresetFile::Sound& sound, bool globalsFromDefaults) const
{
    // Bands at their defaults unless the preset sets them; globals as they are (or at their
    // defaults, for a snapshot of what the preset alone sets) unless it sets them.
    std::vector<float> target;
    target.reserve (snapshotParams.size());
    for (size_t k = 0; k < snapshotParams.size(); ++k)
    {
        const auto* param = snapshotParams[k];
        const auto& value = k < (size_t) kNumGlobals ? sound.globals[k] : sound.bands[(k - kNumGlobals) / kPerBand][(k - kNumGlobals) % kPerBand];
        if (value)
            target.push_back (param->convertTo0to1 (*value));
        else
            target.push_back (k < (size_t) kNumGlobals && ! globalsFromDefaults ? param->getValue() : param->getDefaultValue());
    }
    return target;
}

void PresetManager::applyXml (const juce::XmlElement& xml)
{
    const auto sound = PresetFile::decode (xml);
    if (! sound)
        return;

    const auto target = targetValues (*sound, false);

    {
        // Each change is a gesture of its own, so a host can record and undo the load; the
        // display engine follows once, after the last.
        auto& settings = processor.settings;
        SettingsWriter::Batch batch (settings);
        for (size_t k = 0; k < snapshotParams.size(); ++k)
        {
            auto* param = snapshotParams[k];
            if (param->getValue() != target[k])
                settings.setOnce (param, param->convertFrom0to1 (target[k]));
        }
    }

    juce::String channelText;
    for (int band = 0; band < kNumBands; ++band)
    {
        processor.audioEngine.exchangeBandChannel (band, sound->channels[(size_t) band]);
        processor.displayEngine.exchangeBandChannel (band, sound->channels[(size_t) band]);
        channelText << sound->channels[(size_t) band];
    }
    processor.apvts.state.setProperty (StateProperties::bandChannel, channelText, nullptr);
}

void PresetManager::captureSnapshotFromXml (const juce::XmlElement& xml)
{
    if (const auto sound = PresetFile::decode (xml))
        snapshot = targetValues (*sound, true);
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const Info& info) const
{
    if (info.isFactory)
        return parseResource (info.resourceIndex);
    return PresetFile::read (info.file);
}

bool PresetManager::loadPreset (const Info& info)
{
    const auto xml = readPresetXml (info);
    if (xml == nullptr || ! PresetFile::isPresetRoot (*xml))
        return false;

    applyXml (*xml);
    captureSnapshotFromXml (*xml);
    setCurrent (info.name);
    return true;
}

void PresetManager::setCurrent (const juce::String& presetName)
{
    currentName = presetName;
    processor.apvts.state.setProperty (StateProperties::presetName, presetName, nullptr);
}

std::unique_ptr<juce::XmlElement> PresetManager::createElementForCurrentSound (const juce::String& presetName) const
{
    auto root = std::make_unique<juce::XmlElement> (PresetFile::kRootTag);
    root->setAttribute ("schema", 1);
    root->setAttribute ("name", presetName);
    root->setAttribute ("category", "User");

    auto* global = root->createNewChildElement (PresetFile::kGlobalTag);
    for (int g = 0; g < kNumGlobals; ++g)
        global->setAttribute (ParamIDs::kPresetGlobals[g], shortestDecimal (realValueOf (*snapshotParams[(size_t) g])));

    for (int band = 0; band < kNumBands; ++band)
    {
        const auto base = slotOf (band, 0);
        const int channel = processor.displayEngine.getBandChannel (band);

        bool shaped = channel != 0;
        for (size_t k = 0; k < (size_t) kPerBand && ! shaped; ++k)
        {
            const auto* param = snapshotParams[base + k];
            shaped = std::abs (param->getValue() - param->getDefaultValue()) >= kChangeTolerance;
        }
        if (! shaped)
            continue;

        auto* e = root->createNewChildElement (PresetFile::kBandTag);
        e->setAttribute ("idx", band);
        for (size_t k = 0; k < (size_t) kPerBand; ++k)
            e->setAttribute (ParamIDs::kBandPresetAttributes[k], shortestDecimal (realValueOf (*snapshotParams[base + k])));
        if (channel != 0)
            e->setAttribute ("ch", channel);
    }
    return root;
}

bool PresetManager::saveCurrentAsUserPreset (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    const auto element = createElementForCurrentSound (trimmed);

    if (! userFolder.createDirectory().wasOk() || ! userFolder.isDirectory())
        return false;

    // Always a file directly in the folder; never one that holds another preset.
    const auto target = PresetFile::saveTargetFor (userFolder, trimmed);
    if (target == juce::File())
        return false;

    // Written beside the target, then moved over it.
    if (SafeFileWriter::write (target, element->toString()).failed())
        return false;

    rescan();
    setCurrent (trimmed);
    captureSnapshotFromXml (*element);
    return true;
}

void PresetManager::restoreCurrentFromState()
{
    currentName = processor.apvts.state.getProperty (StateProperties::presetName).toString();
    snapshot.clear();
    if (currentName.isEmpty())
        return;

    if (const auto* info = findPreset (currentName))
        if (const auto xml = readPresetXml (*info))
            captureSnapshotFromXml (*xml);
}

const PresetManager::Info* PresetManager::findPreset (const juce::String& presetName) const
{
    for (const auto& info : presets)
        if (info.name == presetName)
            return &info;
    return nullptr;
}

bool PresetManager::hasChangedSinceSnapshot() const
{
    if (currentName.isEmpty() || snapshot.size() != snapshotParams.size())
        return false;
    for (size_t k = 0; k < snapshot.size(); ++k)
        if (std::abs (snapshotParams[k]->getValue() - snapshot[k]) > kChangeTolerance)
            return true;
    return false;
}
