// Hosts set parameters from their own threads (automation readers, control surfaces, the UI)
// while the audio thread runs. Run under ThreadSanitizer in the sanitizer build; here it checks
// that the audio stays clean and that the last value of every parameter is the one that sticks.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

using hosttest::loadBuiltPlugin;

TEST (ConcurrentParameters, SetFromAnotherThreadWhileAudioRuns)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepareToRender (48000.0, 128, 2).wasOk());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::string badAudio;

    std::thread audio ([&]
    {
        auto buffer = hostaudio::noise (2, 128, 9);
        const auto input = buffer;
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            buffer.makeCopyOf (input, true);
            plugin->getInstance().processBlock (buffer, midi);

            if (badAudio.empty())
                badAudio = hostaudio::firstBadSample (buffer);

            blocks.fetch_add (1);
        }
    });

    // The automation thread sweeps every parameter with random values, round after round, for
    // at least a few hundred audio blocks.
    std::vector<float> lastSet ((size_t) ParamIDs::kNumParams);
    std::atomic<bool> automationDone { false };
    std::thread automation ([&]
    {
        juce::Random random (77);

        for (int round = 0; round < 4 || blocks.load() < 300; ++round)
            for (int i = 0; i < ParamIDs::kNumParams; ++i)
            {
                const float v = random.nextFloat();
                plugin->parameterAt (i)->setValueNotifyingHost (v);
                lastSet[(size_t) i] = v;
            }

        automationDone.store (true);
    });

    // This thread is the host's message thread meanwhile.
    while (! automationDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    automation.join();
    const int target = blocks.load() + 50;
    while (blocks.load() < target)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    stop.store (true);
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (badAudio, "");

    // Every parameter holds the last value sent, in what the plug-in would save.
    const auto saved = plugin->getPluginState();
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto& entry = ParameterTable::get()[i];
        auto* child = xml->getChildByAttribute ("id", entry.id);
        ASSERT_NE (child, nullptr) << entry.id;
        const double expected = ParameterTable::toReal (entry, lastSet[(size_t) i]);
        EXPECT_NEAR (child->getDoubleAttribute ("value"), expected, 1e-5 * std::max (1.0, std::abs (expected))) << entry.id;
    }
}
