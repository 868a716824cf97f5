// The built bundle as a VST3 host sees it: identity, buses and tail.

#include "tests/host/HostTestSupport.h"

using hosttest::loadBuiltPlugin;

TEST (PluginIdentity, FactoryReportsNameVendorVersionAndCategory)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    // The description comes from the factory. The instance's name is checked as well, so the two
    // must agree.
    const auto& d = plugin->getDescription();
    EXPECT_EQ (plugin->getInstance().getName(), "VELA EQ Obsidian");
    EXPECT_EQ (d.name, "VELA EQ Obsidian");
    EXPECT_EQ (d.manufacturerName, "Tonewright");
    // The reported version must equal the build's VELA_VERSION macro.
    EXPECT_EQ (d.version, VELA_VERSION);
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
}

TEST (PluginIdentity, OneStereoInputAndOutputBusEnabledByDefault)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    // These are ASSERTs so that getBus(…, 0) below is only reached when that bus exists.
    ASSERT_EQ (instance.getBusCount (true), 1);
    ASSERT_EQ (instance.getBusCount (false), 1);

    for (const auto isInput : { true, false })
    {
        const auto* bus = instance.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

TEST (PluginIdentity, AcceptsMonoAndStereoButNotMismatchedLayouts)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    // Mono and stereo are each accepted when input and output match; mono in with stereo out is
    // refused.
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
}

// The host reads the tail the bands really have: none when flat, over 1.5 s for a Q 20 band at
// 20.6 Hz once it is set and has played in.
TEST (PluginIdentity, TailFollowsTheBandsAndNoMidi)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());

    ASSERT_TRUE (plugin->prepareToRender (48000.0, 512, 2).wasOk());
    // The tail is read after prepare; with every band flat it must be exactly 0.
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);

    ASSERT_TRUE (plugin->setParameter ("bandQ0", 20.0).wasOk());
    ASSERT_TRUE (plugin->setParameter ("band0", 12.0).wasOk());
    // Past the parameters' 20 ms ramps.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Ten 512-sample blocks at 48 kHz are 5120 samples, about 107 ms. The block is cleared each
    // time, so only the parameters' state moves on.
    for (int i = 0; i < 10; ++i)
    {
        block.clear();
        instance.processBlock (block, midi);
    }
    EXPECT_GT (instance.getTailLengthSeconds(), 1.5);
    // The tail is bounded above as well, at 30 s.
    EXPECT_LE (instance.getTailLengthSeconds(), 30.0);
    plugin->release();
}
