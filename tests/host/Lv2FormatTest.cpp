// The LV2 build of the same plug-in, loaded through JUCE's LV2 hosting: the same identity,
// parameters, latency, sound and state block as the VST3 build, at the rates and block sizes
// hosts use.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"
#include "tools/vela-render/PresetApplier.h"
#include "tools/vela-render/PresetLibrary.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <map>

using hosttest::loadBuiltPlugin;

namespace
{
constexpr const char* kUri = "https://tonewright.com/plugins/vela-eq-obsidian";

// Real values, each type with its Q; each format gets them through its own mapping (LV2 hosts map ranges linearly,
// without the skew the VST3 build declares).
const std::pair<const char*, double> kSettings[] = {
    { "bandType20", 1.0 },  { "bandQ20", 0.707 },    { "band20", 4.8 },       { "bandType60", 5.0 }, { "bandQ60", 3.0 },
    { "bandType110", 3.0 }, { "bandQ110", 0.707 },   { "bandSlope110", 0.5 }, { "eqMode", 1.0 },     { "mix", 0.8 },
};

float lv2Normalised (const ParameterEntry& e, double real)
{
    return (float) ((real - e.start) / (e.end - e.start));
}

double lv2Real (const ParameterEntry& e, float normalised)
{
    return e.start + normalised * (e.end - e.start);
}

// One format object for the process. Its constructor also loads every bundle in the default
// folders (~/.lv2 among them), where an older install of ours would shadow the bundle built here:
// it is created with HOME pointing at an empty folder, then given the build folder alone.
juce::LV2PluginFormat& lv2Format()
{
    static std::unique_ptr<juce::LV2PluginFormat> format = []
    {
        const juce::String home (std::getenv ("HOME"));
        const auto emptyHome = juce::File::createTempFile ("vela_lv2_home");
        emptyHome.createDirectory();
        setenv ("HOME", emptyHome.getFullPathName().toRawUTF8(), 1);
        auto f = std::make_unique<juce::LV2PluginFormat>();
        setenv ("HOME", home.toRawUTF8(), 1);
        emptyHome.deleteRecursively();

        f->searchPathsForPlugins (juce::FileSearchPath (juce::File (VELA_TEST_LV2_BUNDLE_PATH).getParentDirectory().getFullPathName()), false, false);
        return f;
    }();
    return *format;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::PluginDescription* description = nullptr)
{
    juce::OwnedArray<juce::PluginDescription> types;
    lv2Format().findAllTypesForFile (types, kUri);

    if (types.isEmpty())
    {
        ADD_FAILURE() << "no LV2 plug-in " << kUri << " in " << VELA_TEST_LV2_BUNDLE_PATH;
        return {};
    }

    if (description != nullptr)
        *description = *types[0];

    juce::String error;
    auto instance = lv2Format().createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// LV2 hosts list parameters in their own order (JUCE's sorts them by URI) and address them by
// URI, never by position: pair them with the VST3 list by their unique names.
std::vector<juce::AudioProcessorParameter*> inVst3Order (juce::AudioPluginInstance& lv2, const HostedPlugin& vst3)
{
    std::map<juce::String, juce::AudioProcessorParameter*> byName;
    for (auto* p : lv2.getParameters())
        byName[p->getName (128)] = p;

    std::vector<juce::AudioProcessorParameter*> ordered;
    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto it = byName.find (vst3.parameterAt (i)->getName (128));
        ordered.push_back (it != byName.end() ? it->second : nullptr);
    }
    return ordered;
}

void prepareStereo (juce::AudioPluginInstance& instance, double rate, int block)
{
    instance.releaseResources();
    instance.setNonRealtime (true);
    instance.prepareToPlay (rate, block);
}

// Runs `audio` through in blocks of `block`, then once more so a latency the plug-in reported
// through its port in the last block has reached the host.
void run (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int block)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                       std::min (block, audio.getNumSamples() - start));
        instance.processBlock (view, midi);

        // Hosts keep their message loop running while audio plays.
        if ((start / block) % 1000 == 999)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}

// The plug-in's own state block inside JUCE's LV2 state (Turtle text with the block as a
// base64 string property).
juce::MemoryBlock pluginBlockInLv2State (const juce::MemoryBlock& lv2State, juce::String* turtleOut = nullptr)
{
    const auto turtle = lv2State.toString();

    if (turtleOut != nullptr)
        *turtleOut = turtle;

    const auto afterKey = turtle.fromFirstOccurrenceOf ("StateString>", false, false);
    const auto text = afterKey.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    block.fromBase64Encoding (text);
    return block;
}
} // namespace

TEST (Lv2Format, SameIdentityAndParametersAsTheVst3)
{
    juce::PluginDescription description;
    auto lv2 = loadLv2 (&description);
    auto vst3 = loadBuiltPlugin();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    EXPECT_EQ (description.name, "VELA EQ Obsidian");
    EXPECT_EQ (description.manufacturerName, "Tonewright");
    EXPECT_FALSE (description.isInstrument);

    // The plug-in's 491 and the LV2 wrapper's own "Bypass" (the host's enable switch).
    ASSERT_EQ (lv2->getParameters().size(), ParamIDs::kNumParams + 1);
    EXPECT_TRUE (std::any_of (lv2->getParameters().begin(), lv2->getParameters().end(),
                              [] (auto* p) { return p->getName (64) == "Bypass"; }));

    const auto params = inVst3Order (*lv2, *vst3);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        auto* b = vst3->parameterAt (i);
        ASSERT_NE (params[(size_t) i], nullptr) << b->getName (128) << " missing";
        const auto& entry = ParameterTable::get()[i];
        EXPECT_NEAR (lv2Real (entry, params[(size_t) i]->getDefaultValue()), entry.defaultValue, 1e-5) << entry.id;
        EXPECT_NEAR (lv2Real (entry, params[(size_t) i]->getValue()), entry.defaultValue, 1e-5) << entry.id;
    }
}

// Plays the same settings and input through both formats; the output and latency must match.
// Both instances first play a tenth of a second of silence, so parameter ramps (which start
// wherever each format delivered the values) have ended before the signal.
void expectSameSoundAsTheVst3 (double rate, int block)
{
    SCOPED_TRACE (std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (block));
    auto lv2 = loadLv2();
    auto vst3 = loadBuiltPlugin();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const auto params = inVst3Order (*lv2, *vst3);
    for (const auto& [id, real] : kSettings)
    {
        const auto& entry = *ParameterTable::get().find (id);
        params[(size_t) entry.index]->setValueNotifyingHost (lv2Normalised (entry, real));
        ASSERT_TRUE (vst3->setParameter (id, real).wasOk()) << id;
    }

    prepareStereo (*lv2, rate, block);
    ASSERT_TRUE (vst3->prepareToRender (rate, block, 2).wasOk());

    const int warmUp = (int) rate / 10;
    auto input = hostaudio::noise (2, warmUp + 6000, 13);
    input.clear (0, warmUp);

    auto fromLv2 = input;
    auto fromVst3 = input;
    run (*lv2, fromLv2, block);
    hostaudio::processInBlocks (*vst3, fromVst3, { block });

    ASSERT_EQ (hostaudio::firstBadSample (fromLv2), "");
    EXPECT_GT (lv2->getLatencySamples(), 0);
    EXPECT_EQ (lv2->getLatencySamples(), vst3->reportedLatency());
    EXPECT_LT (hostaudio::maxDifference (fromLv2, fromVst3, warmUp), 1.0e-5f);
}

TEST (Lv2Format, SoundsAndReportsLatencyLikeTheVst3)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 64, 512, 4096 })
            expectSameSoundAsTheVst3 (rate, block);
}

// One- and two-sample blocks. The LV2 build takes the settings when it first runs, after
// prepare, so its bands ramp to them while the VST3 build starts on them: a slope ramp in such
// blocks moves by less than the redesign threshold each time, and must still end on the same
// design.
TEST (Lv2Format, TinyBlocksSoundLikeTheVst3)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const int block : { 1, 2 })
            expectSameSoundAsTheVst3 (rate, block);
}

// The LV2 state carries the very block the VST3 build saves, so a preset or project moves
// between the formats; and an LV2 state restores every parameter on a fresh LV2 instance.
TEST (Lv2Format, StateIsTheSameBlockAsTheVst3AndRestores)
{
    auto lv2 = loadLv2();
    auto vst3 = loadBuiltPlugin();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const auto params = inVst3Order (*lv2, *vst3);
    for (const auto& [id, real] : kSettings)
    {
        const auto& entry = *ParameterTable::get().find (id);
        params[(size_t) entry.index]->setValueNotifyingHost (lv2Normalised (entry, real));
        ASSERT_TRUE (vst3->setParameter (id, real).wasOk()) << id;
    }

    // An LV2 plug-in takes parameter values from its ports when it runs: play a block first.
    prepareStereo (*lv2, 48000.0, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    run (*lv2, silence, 512);

    juce::MemoryBlock lv2State;
    lv2->getStateInformation (lv2State);
    juce::String turtle;
    const auto block = pluginBlockInLv2State (lv2State, &turtle);
    auto fromLv2 = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    const auto vst3Block = vst3->getPluginState();
    auto fromVst3 = juce::AudioProcessor::getXmlFromBinary (vst3Block.getData(), (int) vst3Block.getSize());
    ASSERT_NE (fromLv2, nullptr) << turtle;
    ASSERT_NE (fromVst3, nullptr);
    EXPECT_TRUE (fromLv2->isEquivalentTo (fromVst3.get(), false));

    auto restored = loadLv2();
    ASSERT_NE (restored, nullptr);
    prepareStereo (*restored, 48000.0, 512);
    restored->setStateInformation (lv2State.getData(), (int) lv2State.getSize());
    // The host hears of the restored values when the plug-in next runs.
    silence.clear();
    run (*restored, silence, 512);

    for (int i = 0; i < lv2->getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), lv2->getParameters()[i]->getValue())
            << lv2->getParameters()[i]->getName (64);
}

// LV2 hosts offer the factory presets in their own menus: the bundle lists each one, in the
// factory order, and choosing it sets what the VST3 build's preset loading sets.
TEST (Lv2Format, TheFactoryPresetsAreTheBundlesPresets)
{
    auto lv2 = loadLv2();
    ASSERT_NE (lv2, nullptr);

    juce::StringArray factory;
    const PresetLibrary library;
    for (const auto& e : library.getEntries())
        if (e.isFactory)
            factory.add (e.name);
    ASSERT_EQ (factory.size(), 19);

    juce::StringArray listed;
    for (int i = 0; i < lv2->getNumPrograms(); ++i)
        listed.add (lv2->getProgramName (i));
    listed.sort (true);
    auto expected = factory;
    expected.sort (true);
    EXPECT_EQ (listed, expected);

    for (const auto* name : { "Vocal - Male Lead", "Kick - Punch & Click" })
    {
        SCOPED_TRACE (name);
        auto vst3 = loadBuiltPlugin();
        ASSERT_NE (vst3, nullptr);
        std::unique_ptr<juce::XmlElement> preset;
        juce::String presetName;
        ASSERT_TRUE (PresetLibrary().find (name, preset, presetName).wasOk());
        ASSERT_TRUE (PresetApplier::applyToPlugin (*preset, presetName, *vst3).wasOk());

        auto chosen = loadLv2();
        ASSERT_NE (chosen, nullptr);
        prepareStereo (*chosen, 48000.0, 512);
        int program = -1;
        for (int i = 0; i < chosen->getNumPrograms(); ++i)
            if (chosen->getProgramName (i) == name)
                program = i;
        ASSERT_GE (program, 0);
        chosen->setCurrentProgram (program);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        run (*chosen, silence, 512);

        const auto params = inVst3Order (*chosen, *vst3);
        int differing = 0;
        for (int i = 0; i < ParamIDs::kNumParams; ++i)
        {
            const auto& entry = ParameterTable::get()[i];
            const auto want = ParameterTable::toReal (entry, vst3->parameterAt (i)->getValue());
            const auto got = lv2Real (entry, params[(size_t) i]->getValue());
            if (std::abs (want - got) > 1.0e-3 * (entry.end - entry.start))
                ADD_FAILURE() << entry.id << ": " << got << " instead of " << want << (++differing > 5 ? " (stopping)" : "");
            if (differing > 5)
                break;
        }
    }
}

// A factory preset is the whole sound whichever way it is chosen: from an instance left in
// another mode and flavour, mix at half, switched off, one band routed to the side and one
// bypassed, the VST3 program list and vela-render's --preset give the same sound as the LV2
// preset on a fresh instance, for every factory preset. (The preset bar sets what the program
// list sets: the plug-in's own tests.)
TEST (Lv2Format, EveryFactoryPresetIsTheSameSoundFromEveryPath)
{
    constexpr double rate = 48000.0;
    // The LV2 build takes a preset's values when it next runs and ramps to them: compared once
    // the ramps and what rang from them have died away.
    constexpr int block = 512, length = 36000, warmUp = 24000;
    const auto input = hostaudio::noise (2, length, 5);

    const auto dirty = [] (HostedPlugin& plugin)
    {
        for (const auto& [id, value] : { std::pair<const char*, double> { "eqMode", 1.0 }, { "vintageConsole", 2.0 }, { "mix", 0.5 },
                                         { "active", 0.0 }, { "punchySustain", 0.9 }, { "shelfDip", 1.0 }, { "band40", 9.0 } })
            EXPECT_TRUE (plugin.setParameter (id, value).wasOk()) << id;
        const auto block = plugin.getPluginState();
        auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        const auto flat = juce::String::repeatedString ("0", ParamIDs::kNumBands);
        state->setAttribute ("bandChannel", flat.replaceSection (40, 1, "1"));
        state->setAttribute ("bandBypass", flat.replaceSection (60, 1, "1"));
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*state, edited);
        plugin.setPluginState (edited);
    };
    const auto render = [&] (HostedPlugin& plugin)
    {
        auto audio = input;
        EXPECT_TRUE (plugin.prepareToRender (rate, block, 2).wasOk());
        hostaudio::processInBlocks (plugin, audio, { block });
        return audio;
    };

    auto probe = loadLv2();
    ASSERT_NE (probe, nullptr);
    const auto vst3Names = [&]
    {
        auto plugin = loadBuiltPlugin();
        juce::StringArray names;
        for (int i = 0; plugin != nullptr && i < plugin->getInstance().getNumPrograms(); ++i)
            names.add (plugin->getInstance().getProgramName (i));
        return names;
    }();
    // The first program changes nothing (hosts select it when they load a session).
    ASSERT_EQ (vst3Names.size(), 20);
    EXPECT_EQ (vst3Names[0], "Current sound");

    for (int program = 1; program < vst3Names.size(); ++program)
    {
        const auto name = vst3Names[program];
        SCOPED_TRACE (name.toStdString());

        auto chosen = loadBuiltPlugin();
        ASSERT_NE (chosen, nullptr);
        dirty (*chosen);
        chosen->getInstance().setCurrentProgram (program);
        // The plug-in applies a program on its own message thread.
        for (int waited = 0; waited < 2000 && chosen->getParameterRealValue ("active") < 0.5; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const auto fromProgram = render (*chosen);

        auto applied = loadBuiltPlugin();
        ASSERT_NE (applied, nullptr);
        dirty (*applied);
        std::unique_ptr<juce::XmlElement> preset;
        juce::String presetName;
        ASSERT_TRUE (PresetLibrary().find (name, preset, presetName).wasOk());
        ASSERT_TRUE (PresetApplier::applyToPlugin (*preset, presetName, *applied).wasOk());
        const auto fromTool = render (*applied);

        auto lv2 = loadLv2();
        ASSERT_NE (lv2, nullptr);
        int lv2Program = -1;
        for (int i = 0; i < lv2->getNumPrograms(); ++i)
            if (lv2->getProgramName (i) == name)
                lv2Program = i;
        ASSERT_GE (lv2Program, 0);
        prepareStereo (*lv2, rate, block);
        lv2->setCurrentProgram (lv2Program);
        auto fromLv2 = input;
        run (*lv2, fromLv2, block);

        ASSERT_EQ (hostaudio::firstBadSample (fromProgram), "");
        EXPECT_LT (hostaudio::maxDifference (fromProgram, fromTool), 1.0e-6f) << "program list against --preset";
        EXPECT_LT (hostaudio::maxDifference (fromLv2, fromTool, warmUp), 1.0e-5f) << "LV2 preset against --preset";
        EXPECT_GT (hostaudio::maxDifference (fromTool, input), 1.0e-3f) << "the preset shapes the sound";
    }
}
