#include "presets/PresetManager.h"

#include "plugin/EngineSync.h"
#include "plugin/LucentWeaverProcessor.h"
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
constexpr const char* kGlobalTag = "Global";
constexpr const char* kBandTag = "Band";

// Position of a band parameter in the snapshot (and in snapshotParams).
constexpr size_t slotOf (int band, int which) { return (size_t) (kNumGlobals + kPerBand * band + which); }

const juce::Identifier kBandChannelProperty ("bandChannel");
const juce::Identifier kPresetNameProperty ("wrenPresetName");

// A numeric attribute, when present and not NaN, brought into float range (the parameter's
// range then clamps it).
bool readNumber (const juce::XmlElement& e, const char* attribute, float& out)
{
    double v = 0.0;
    if (! PresetFile::readNumber (e, attribute, v))
        return false;
    out = (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(), (double) std::numeric_limits<float>::max(), v);
    return true;
}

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
    return PresetManager::parsePresetData (data, (size_t) size);
}
} // namespace

PresetManager::PresetManager (LucentWeaverProcessor& p) : PresetManager (p, getDefaultUserPresetFolder()) {}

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

juce::File PresetManager::getDefaultUserPresetFolder()
{
    return PresetFile::getDefaultUserFolder();
}

std::unique_ptr<juce::XmlElement> PresetManager::parsePresetData (const void* data, size_t size)
{
    return PresetFile::parse (data, size);
}

std::unique_ptr<juce::XmlElement> PresetManager::parsePresetFile (const juce::File& file)
{
    return PresetFile::read (file);
}

bool PresetManager::isPresetRoot (const juce::XmlElement& xml)
{
    return PresetFile::isPresetRoot (xml);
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
        if (xml == nullptr || ! isPresetRoot (*xml))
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
            const auto xml = parsePresetFile (file);
            if (xml == nullptr || ! isPresetRoot (*xml))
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

void PresetManager::applyXml (const juce::XmlElement& xml)
{
    if (! isPresetRoot (xml))
        return;

    auto& apvts = processor.apvts;

    // Where every parameter ends: bands at their defaults unless the preset sets them, globals
    // as they are unless it sets them. Worked out first so each parameter is written once.
    std::vector<float> target;
    target.reserve (snapshotParams.size());
    for (size_t k = 0; k < snapshotParams.size(); ++k)
        target.push_back (k < (size_t) kNumGlobals ? snapshotParams[k]->getValue() : snapshotParams[k]->getDefaultValue());

    // Every band to both channels unless the preset routes it.
    std::array<int, kNumBands> channels {};

    if (const auto* global = xml.getChildByName (kGlobalTag))
    {
        for (int g = 0; g < kNumGlobals; ++g)
        {
            float value = 0.0f;
            if (readNumber (*global, ParamIDs::kPresetGlobals[g], value))
                target[(size_t) g] = snapshotParams[(size_t) g]->convertTo0to1 (value);
        }
    }

    for (const auto* band : xml.getChildWithTagNameIterator (kBandTag))
    {
        const int i = PresetFile::bandIndexOf (*band);
        if (i < 0)
            continue;

        for (int which = 0; which < kPerBand; ++which)
        {
            float value = 0.0f;
            if (readNumber (*band, ParamIDs::kBandPresetAttributes[which], value))
                target[slotOf (i, which)] = snapshotParams[slotOf (i, which)]->convertTo0to1 (value);
        }

        if (const int ch = PresetFile::channelOf (*band); ch >= 0)
            channels[(size_t) i] = ch;
    }

    // Each change is a gesture of its own, so a host can record and undo the load.
    for (size_t k = 0; k < snapshotParams.size(); ++k)
    {
        auto* param = snapshotParams[k];
        if (param->getValue() == target[k])
            continue;
        param->beginChangeGesture();
        param->setValueNotifyingHost (target[k]);
        param->endChangeGesture();
    }

    juce::String channelText;
    for (int band = 0; band < kNumBands; ++band)
    {
        processor.audioEngine.exchangeBandChannel (band, channels[(size_t) band]);
        processor.displayEngine.exchangeBandChannel (band, channels[(size_t) band]);
        channelText << channels[(size_t) band];
    }
    apvts.state.setProperty (kBandChannelProperty, channelText, nullptr);

    syncDisplayEngine();
}

void PresetManager::syncDisplayEngine()
{
    // The editor's timer only follows the selected band; the graph must show the whole preset now,
    // designed under the preset's mode.
    auto& engine = processor.displayEngine;
    const auto real = [this] (size_t index) { return realValueOf (*snapshotParams[index]); };
    EngineSync::applyGlobals (engine, EngineSync::globalsFromValues (real (1), real (2), real (3), real (4)));
    const EngineSync::Tolerance tolerance { kChangeTolerance, kChangeTolerance, kChangeTolerance };
    for (int band = 0; band < kNumBands; ++band)
    {
        const auto base = (size_t) (5 + 4 * band);
        const EngineSync::Band settings { real (base), real (base + 1), (int) real (base + 2), real (base + 3) };
        EngineSync::applyBand (engine, band, settings, tolerance);
    }
}

void PresetManager::captureSnapshotFromXml (const juce::XmlElement& xml)
{
    if (! isPresetRoot (xml))
        return;

    snapshot.clear();
    snapshot.reserve ((size_t) kNumSnapshotValues);
    for (auto* param : snapshotParams)
        snapshot.push_back (param->getDefaultValue());

    if (const auto* global = xml.getChildByName (kGlobalTag))
    {
        for (int g = 0; g < kNumGlobals; ++g)
        {
            float value = 0.0f;
            if (readNumber (*global, ParamIDs::kPresetGlobals[g], value))
                snapshot[(size_t) g] = snapshotParams[(size_t) g]->convertTo0to1 (value);
        }
    }

    for (const auto* band : xml.getChildWithTagNameIterator (kBandTag))
    {
        const int i = PresetFile::bandIndexOf (*band);
        if (i < 0)
            continue;
        for (int which = 0; which < kPerBand; ++which)
        {
            const auto slot = slotOf (i, which);
            float value = 0.0f;
            if (readNumber (*band, ParamIDs::kBandPresetAttributes[which], value))
                snapshot[slot] = snapshotParams[slot]->convertTo0to1 (value);
        }
    }
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const Info& info) const
{
    if (info.isFactory)
        return parseResource (info.resourceIndex);
    return parsePresetFile (info.file);
}

bool PresetManager::loadPreset (const Info& info)
{
    const auto xml = readPresetXml (info);
    if (xml == nullptr || ! isPresetRoot (*xml))
        return false;

    applyXml (*xml);
    captureSnapshotFromXml (*xml);
    setCurrent (info.name);
    return true;
}

void PresetManager::setCurrent (const juce::String& presetName)
{
    currentName = presetName;
    processor.apvts.state.setProperty (kPresetNameProperty, presetName, nullptr);
}

std::unique_ptr<juce::XmlElement> PresetManager::createElementForCurrentSound (const juce::String& presetName) const
{
    auto root = std::make_unique<juce::XmlElement> (PresetFile::kRootTag);
    root->setAttribute ("schema", 1);
    root->setAttribute ("name", presetName);
    root->setAttribute ("category", "User");

    auto* global = root->createNewChildElement (kGlobalTag);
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

        auto* e = root->createNewChildElement (kBandTag);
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
    if (! element->writeTo (target))
        return false;

    rescan();
    setCurrent (trimmed);
    captureSnapshotFromXml (*element);
    return true;
}

void PresetManager::restoreCurrentFromState()
{
    currentName = processor.apvts.state.getProperty (kPresetNameProperty).toString();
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
