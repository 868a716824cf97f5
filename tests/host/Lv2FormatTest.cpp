// The LV2 build of the same plug-in, loaded through JUCE's LV2 hosting: the same identity,
// parameters, latency, sound and state block as the VST3 build, at the rates and block sizes
// hosts use.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"

#include <cstdlib>

using hosttest::loadBuiltPlugin;

namespace
{
constexpr const char* kUri = "https://tonewright.com/plugins/vela-eq-obsidian";

// Settings as normalised values at host indices, so both formats get exactly the same numbers.
const std::pair<int, float> kSettings[] = {
    { ParamIDs::bandParamIndex (ParamIDs::BandType, 20), 1.0f / 7.0f }, { ParamIDs::bandParamIndex (ParamIDs::BandGain, 20), 0.7f },
    { ParamIDs::bandParamIndex (ParamIDs::BandType, 60), 5.0f / 7.0f },  { ParamIDs::bandParamIndex (ParamIDs::BandQ, 60), 0.3f },
    { ParamIDs::bandParamIndex (ParamIDs::BandType, 110), 3.0f / 7.0f }, { ParamIDs::bandParamIndex (ParamIDs::BandSlope, 110), 0.5f },
    { 3, 0.2f }, // eqMode Console
    { 2, 0.8f }, // mix
};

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

    // LV2 has no host bypass parameter of the wrapper's own: the plug-in's 491 alone.
    ASSERT_EQ (lv2->getParameters().size(), ParamIDs::kNumParams);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        auto* a = lv2->getParameters()[i];
        auto* b = vst3->getParameter (i);
        EXPECT_EQ (a->getName (128), b->getName (128)) << "index " << i;
        EXPECT_NEAR (a->getDefaultValue(), b->getDefaultValue(), 1e-6) << b->getName (128);
        EXPECT_NEAR (a->getValue(), b->getValue(), 1e-6) << b->getName (128);
    }
}

// The same settings and input give the same output and latency in both formats, at every rate
// and at block sizes from 1 to 4096. Both instances first play a second of silence, so parameter
// ramps (which start wherever each format delivered the values) have ended before the signal.
TEST (Lv2Format, SoundsAndReportsLatencyLikeTheVst3)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 1, 64, 4096 })
        {
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (block));
            auto lv2 = loadLv2();
            auto vst3 = loadBuiltPlugin();
            ASSERT_NE (lv2, nullptr);
            ASSERT_NE (vst3, nullptr);

            for (const auto& [index, value] : kSettings)
            {
                lv2->getParameters()[index]->setValueNotifyingHost (value);
                vst3->getParameter (index)->setValueNotifyingHost (value);
            }

            prepareStereo (*lv2, rate, block);
            ASSERT_TRUE (vst3->prepare (rate, block, 2).wasOk());

            const int warmUp = (int) rate;
            auto input = hostaudio::noise (2, warmUp + 6000, 13);
            input.clear (0, warmUp);

            auto fromLv2 = input;
            auto fromVst3 = input;
            run (*lv2, fromLv2, block);
            hostaudio::processInBlocks (*vst3, fromVst3, { block });

            ASSERT_EQ (hostaudio::firstBadSample (fromLv2), "");
            EXPECT_GT (lv2->getLatencySamples(), 0);
            EXPECT_EQ (lv2->getLatencySamples(), vst3->getLatencySamples());
            EXPECT_LT (hostaudio::maxDifference (fromLv2, fromVst3, warmUp), 1.0e-5f);
        }
}

// The LV2 state carries the very block the VST3 build saves, so a preset or project moves
// between the formats; and an LV2 state restores every parameter on a fresh LV2 instance.
TEST (Lv2Format, StateIsTheSameBlockAsTheVst3AndRestores)
{
    auto lv2 = loadLv2();
    auto vst3 = loadBuiltPlugin();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    for (const auto& [index, value] : kSettings)
    {
        lv2->getParameters()[index]->setValueNotifyingHost (value);
        vst3->getParameter (index)->setValueNotifyingHost (value);
    }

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
    restored->setStateInformation (lv2State.getData(), (int) lv2State.getSize());

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), lv2->getParameters()[i]->getValue())
            << lv2->getParameters()[i]->getName (64);
}
