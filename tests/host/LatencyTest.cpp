// The latency the plug-in reports to a host: fixed once prepared, whatever the EQ mode, and equal
// to the delay the audio actually sees.

#include "tests/host/HostTestSupport.h"
#include "plugin/ParameterIds.h"

#include <vector>

using hosttest::loadBuiltPlugin;

namespace
{
constexpr int kBlock = 512;

void processSilence (HostedPlugin& plugin, int numBlocks)
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        plugin.getInstance().processBlock (buffer, midi);
    }
}

// Runs an impulse through the plug-in and returns the index of the output's largest magnitude.
int impulsePeak (HostedPlugin& plugin, int length, float& peak)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += kBlock)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, std::min (kBlock, length - start));
        plugin.getInstance().processBlock (view, midi);
    }

    int at = 0;
    peak = 0.0f;

    for (int i = 0; i < length; ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (peak))
        {
            peak = buffer.getSample (0, i);
            at = i;
        }

    return at;
}
} // namespace

TEST (Latency, PositiveAfterPrepareAndUnchangedByEqMode)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepareToRender (48000.0, kBlock, 2).wasOk());

    const auto latency = plugin->reportedLatency();
    EXPECT_GT (latency, 0);

    for (const auto mode : { 1.0, 2.0, 3.0, 4.0, 5.0, 0.0 })
    {
        ASSERT_TRUE (plugin->setParameter ("eqMode", mode).wasOk());
        processSilence (*plugin, 8);
        plugin->waitForLatencyUpdate(); // a change would reach the host asynchronously
        EXPECT_EQ (plugin->reportedLatency(), latency) << "eqMode " << mode;
    }

    // Preparing again, at another rate and block size, keeps it an integer > 0.
    ASSERT_TRUE (plugin->prepareToRender (96000.0, 256, 2).wasOk());
    EXPECT_GT (plugin->reportedLatency(), 0);
}

// With every band flat, in the modes without colour filters (Normal, Punchy, Modern, Master Clean),
// when switched off through "active", and under the host's own bypass switch (the wrapper's
// "Bypass", the last parameter the host lists) in any mode, the output is the input delayed by
// exactly the reported latency. (Console and Master Tube run filters of their own, so their
// impulse response is not a single delayed sample unless bypassed.)
TEST (Latency, ImpulseComesOutAtTheReportedLatency)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, double>> settings;
        bool hostBypass;
        float peakTolerance;
    } cases[] = {
        { "Normal", { { "eqMode", 0.0 } }, false, 1e-3f },
        { "Punchy", { { "eqMode", 2.0 } }, false, 1e-3f },
        { "Modern", { { "eqMode", 3.0 } }, false, 1e-3f },
        { "Master Clean", { { "eqMode", 4.0 } }, false, 1e-3f },
        { "active off", { { "active", 0.0 } }, false, 1e-3f },
        { "host bypass, Normal", { { "eqMode", 0.0 } }, true, 0.0f },
        { "host bypass, Console", { { "eqMode", 1.0 } }, true, 0.0f },
        { "host bypass, Master Tube", { { "eqMode", 5.0 } }, true, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
        for (const auto& [id, value] : c.settings)
            ASSERT_TRUE (plugin->setParameter (id, value).wasOk());
        ASSERT_TRUE (plugin->prepareToRender (48000.0, kBlock, 2).wasOk());

        if (c.hostBypass)
        {
            auto* bypass = plugin->getBypassParameter();
            ASSERT_NE (bypass, nullptr);
            EXPECT_EQ (bypass, plugin->parameterAt (ParamIDs::kNumParams));
            bypass->setValueNotifyingHost (1.0f);
            processSilence (*plugin, 2); // the switch reaches the plug-in with the next block
        }

        const auto latency = plugin->reportedLatency();
        ASSERT_GT (latency, 0);
        float peak = 0.0f;
        EXPECT_EQ (impulsePeak (*plugin, 4 * kBlock, peak), latency);
        EXPECT_NEAR (peak, 1.0f, c.peakTolerance);
    }
}
