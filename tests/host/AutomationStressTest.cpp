// Random automation of every parameter through the host for a long run, across all modes, with
// every output block scanned for NaN, infinities and subnormals; then the state the host saves
// must bring back, on a fresh instance, exactly the values the host last set.
//
// VELA_HOST_STRESS_BLOCKS sets the number of blocks (default 100000) for a longer run.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

using hosttest::loadBuiltPlugin;

namespace
{
constexpr int kDefaultBlocks = 100000;
constexpr int kMaxBlock = 64;
constexpr int kChangesPerBlock = 3;

int blocksToRun()
{
    if (const char* text = std::getenv ("VELA_HOST_STRESS_BLOCKS"))
        if (const int n = std::atoi (text); n > 0)
            return n;

    return kDefaultBlocks;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

TEST (AutomationStress, EveryParameterAutomatedAtRandomStaysFiniteAndRestoresExactly)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    // Played live, as a DAW plays automation (an offline render designs every settled matched
    // bell on the audio thread, which random moves of every band would make a long wait).
    ASSERT_TRUE (plugin->prepareToRender (48000.0, kMaxBlock, 2, true).wasOk());

    const int numBlocks = blocksToRun();
    const auto& table = ParameterTable::get();
    juce::Random random (20260613);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, kMaxBlock);

    // What the host last sent for each parameter; nothing sent yet means the default.
    std::vector<float> lastSet;
    for (int i = 0; i < ParamIDs::kNumParams; ++i)
        lastSet.push_back (plugin->parameterAt (i)->getDefaultValue());

    int modeBlocks[6] = {};

    for (int block = 0; block < numBlocks; ++block)
    {
        // Every parameter gets its turn in order (so none is missed), plus random ones.
        for (int c = 0; c < kChangesPerBlock; ++c)
        {
            const int index = c == 0 ? block % ParamIDs::kNumParams : random.nextInt (ParamIDs::kNumParams);
            const float value = random.nextFloat();
            plugin->parameterAt (index)->setValueNotifyingHost (value);
            lastSet[(size_t) index] = value;
        }

        const int n = 1 + random.nextInt (kMaxBlock);
        buffer.setSize (2, n, false, false, true);

        // Noise with stretches of silence, where decaying filter memory turns subnormal unless flushed.
        const bool silent = (block / 2000) % 4 == 3;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, silent ? 0.0f : 0.5f * (2.0f * random.nextFloat() - 1.0f));

        plugin->getInstance().processBlock (buffer, midi);

        const auto bad = hostaudio::firstBadSample (buffer);
        ASSERT_EQ (bad, "") << "block " << block << " (" << n << " samples)";

        ++modeBlocks[juce::jlimit (0, 5, (int) ParameterTable::toReal (table[3], lastSet[3]))];

        // Hosts keep their message loop running; the plug-in posts its notifications there.
        if (block % 1000 == 999)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    for (int mode = 0; mode < 6; ++mode)
        EXPECT_GT (modeBlocks[mode], numBlocks / 20) << "eqMode " << mode << " barely ran";

    // The saved state holds, for every parameter, the value the host last set (as the parameter
    // snaps it to its steps).
    const auto saved = plugin->getPluginState();
    auto savedXml = xmlOf (saved);
    ASSERT_NE (savedXml, nullptr);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto& entry = table[i];
        auto* child = savedXml->getChildByAttribute ("id", entry.id);
        ASSERT_NE (child, nullptr) << entry.id;
        const double expected = ParameterTable::toReal (entry, lastSet[(size_t) i]);
        EXPECT_NEAR (child->getDoubleAttribute ("value"), expected, 1e-5 * std::max (1.0, std::abs (expected))) << entry.id;
    }

    // A fresh instance given that state saves the very same values and shows the host the same
    // parameter values, exactly.
    auto restored = loadBuiltPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setPluginState (saved);
    auto restoredXml = xmlOf (restored->getPluginState());
    ASSERT_NE (restoredXml, nullptr);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto& id = table[i].id;
        const auto original = savedXml->getChildByAttribute ("id", id)->getStringAttribute ("value");
        auto* child = restoredXml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        EXPECT_EQ (child->getStringAttribute ("value"), original) << id;
        EXPECT_EQ (restored->parameterAt (i)->getValue(), ParameterTable::toNormalised (table[i], original.getDoubleValue())) << id;
    }
}
