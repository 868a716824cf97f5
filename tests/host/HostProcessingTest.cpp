// Audio through the built bundle the way hosts drive it: every common sample rate, block sizes
// from 1 to 4096 and sizes that change from block to block (smaller and larger than prepared, and
// empty), mono and stereo, and preparing again mid-run.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

using hosttest::loadBuiltPlugin;

namespace
{
constexpr double kRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int kFixedBlocks[] = { 1, 17, 64, 512, 4096 };
constexpr int kVariablePrepared = 512;
constexpr float kLastBit = 1.0e-7f; // one float step at full scale

// Non-bell bands only: a boosted bell is designed on a background thread and handed over when
// ready, so when it lands depends on timing, not on the audio. Everything here is designed on the
// audio thread, so the output must not depend on how the host cuts it into blocks.
const std::pair<const char*, double> kShape[] = {
    { "bandType5", 4 },  { "bandSlope5", 0.3 },                        // low cut, 27 Hz
    { "bandType20", 1 }, { "band20", 4.0 },                            // low shelf, 65 Hz
    { "bandType60", 5 }, { "bandQ60", 2.0 },                           // notch, 660 Hz
    { "bandType90", 7 },                                               // all pass, 3.7 kHz
    { "bandType105", 2 }, { "band105", -3.0 },                         // high shelf, 8.8 kHz
    { "bandType115", 3 }, { "bandSlope115", 0.6 },                     // high cut, 15.8 kHz
};

void shape (HostedPlugin& plugin, double eqMode)
{
    for (const auto& [id, value] : kShape)
        ASSERT_TRUE (plugin.setParameter (id, value).wasOk()) << id;

    ASSERT_TRUE (plugin.setParameter ("eqMode", eqMode).wasOk());
}

struct BlockCase
{
    int prepared;
    std::vector<int> pattern;
    std::string name;
};

std::vector<BlockCase> blockCases()
{
    std::vector<BlockCase> cases;

    for (const int n : kFixedBlocks)
        cases.push_back ({ n, { n }, "blocks of " + std::to_string (n) });

    cases.push_back ({ kVariablePrepared, hostaudio::variableBlockPattern (kVariablePrepared), "variable blocks" });
    return cases;
}

// Renders `input` through a fresh instance shaped for `eqMode`.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, double rate, const BlockCase& blocks, double eqMode)
{
    auto plugin = loadBuiltPlugin();
    juce::AudioBuffer<float> audio (input);

    if (plugin == nullptr)
        return audio;

    shape (*plugin, eqMode);
    EXPECT_TRUE (plugin->prepareToRender (rate, blocks.prepared, input.getNumChannels()).wasOk());
    hostaudio::processInBlocks (*plugin, audio, blocks.pattern);
    return audio;
}

class AtEveryRate : public ::testing::TestWithParam<double>
{
};
} // namespace

// With every band flat, in Normal mode, the output is the input delayed by exactly the latency the
// host was told, whatever the block pattern and layout; and the latency is the same for every
// block size at a rate.
TEST_P (AtEveryRate, FlatOutputIsTheInputDelayedByTheReportedLatency)
{
    const double rate = GetParam();

    for (const int channels : { 1, 2 })
    {
        auto plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
        int latencyAtThisRate = -1;

        for (const auto& blocks : blockCases())
        {
            SCOPED_TRACE (std::to_string (channels) + " channel(s), " + blocks.name);
            ASSERT_TRUE (plugin->prepareToRender (rate, blocks.prepared, channels).wasOk());

            const int latency = plugin->reportedLatency();
            ASSERT_GE (latency, 0);
            EXPECT_TRUE (latencyAtThisRate < 0 || latency == latencyAtThisRate);
            latencyAtThisRate = latency;

            const auto input = hostaudio::noise (channels, 3000 + latency, 7);
            auto audio = input;
            hostaudio::processInBlocks (*plugin, audio, blocks.pattern);

            ASSERT_EQ (hostaudio::firstBadSample (audio), "");

            float worst = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = latency; i < audio.getNumSamples(); ++i)
                    worst = std::max (worst, std::abs (audio.getSample (ch, i) - input.getSample (ch, i - latency)));

            EXPECT_LT (worst, 1e-6f);
        }
    }
}

// The same input gives the same output, sample for sample, whatever block sizes the host uses,
// in a plain mode and in the two oversampled colour modes, mono and stereo. One-sample blocks
// through the oversampled stage may differ in the last bit (scalar against vectorised rounding):
// below -140 dB, nothing a block pattern could make audible.
TEST_P (AtEveryRate, SameOutputWhateverTheBlockSizes)
{
    const double rate = GetParam();
    const auto cases = blockCases();

    for (const int channels : { 1, 2 })
        for (const double mode : { 0.0, 1.0, 5.0 })
        {
            const auto input = hostaudio::noise (channels, 9000, 11);
            const auto reference = render (input, rate, cases.back(), mode);
            ASSERT_EQ (hostaudio::firstBadSample (reference), "") << "mode " << mode;

            for (size_t c = 0; c + 1 < cases.size(); ++c)
            {
                const auto output = render (input, rate, cases[c], mode);
                EXPECT_LE (hostaudio::maxDifference (output, reference), kLastBit)
                    << channels << " channel(s), mode " << mode << ", " << cases[c].name << " against variable blocks";
            }
        }
}

INSTANTIATE_TEST_SUITE_P (HostProcessing, AtEveryRate, ::testing::ValuesIn (kRates),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

// A host that prepares again with another rate, block size and layout while the instance has
// been playing gets exactly what a fresh instance prepared that way gives: nothing of the earlier
// run (filter memory, delay lines, smoothers) leaks into the new one.
TEST (HostProcessing, PreparingAgainMidRunMatchesAFreshInstance)
{
    for (const double mode : { 0.0, 1.0, 2.0, 3.0, 4.0, 5.0 })
    {
        auto playing = loadBuiltPlugin();
        auto fresh = loadBuiltPlugin();
        ASSERT_NE (playing, nullptr);
        ASSERT_NE (fresh, nullptr);

        for (auto* plugin : { playing.get(), fresh.get() })
            shape (*plugin, mode);

        // Both have played (so both engines run the mode already); only what they played differs.
        for (auto* plugin : { playing.get(), fresh.get() })
            ASSERT_TRUE (plugin->prepareToRender (48000.0, 512, 2).wasOk());

        auto earlier = hostaudio::noise (2, 20000, 3);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        hostaudio::processInBlocks (*playing, earlier, { 512 });
        hostaudio::processInBlocks (*fresh, silence, { 512 });

        const auto input = hostaudio::noise (1, 12000, 5);

        for (auto* plugin : { playing.get(), fresh.get() })
            ASSERT_TRUE (plugin->prepareToRender (96000.0, 64, 1).wasOk());

        EXPECT_EQ (playing->reportedLatency(), fresh->reportedLatency());

        auto fromPlaying = input;
        auto fromFresh = input;
        hostaudio::processInBlocks (*playing, fromPlaying, { 64 });
        hostaudio::processInBlocks (*fresh, fromFresh, { 64 });
        EXPECT_EQ (hostaudio::maxDifference (fromPlaying, fromFresh), 0.0f) << "eqMode " << mode;
    }
}
