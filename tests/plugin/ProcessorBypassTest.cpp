// Both ways of switching the plug-in off (the host's bypass and the "active" toggle) keep the
// reported latency: a bypassed block is the input delayed by exactly L, from its first sample,
// and the switches in and out never shift or repeat audio.
#include <gtest/gtest.h>

#include "tests/plugin/ProcessorTestUtils.h"

namespace
{
enum class Off { No, HostBypass, ActiveToggle };

struct Run
{
    std::vector<float> input, output[2];
    std::vector<bool> bypassed; // per sample: whether its block took the bypassed path
    int latency = 0;
};

// Streams noise through a processor in blocks of the given size, switching it off and on again
// with both kinds of switch, in the given mode and mix. Bands stay flat.
Run stream (int mode, float mix, double rate, int blockSize)
{
    PreparedProcessor p (2, rate, blockSize);
    p.set ("eqMode", (float) mode);
    p.set ("mix", mix);
    p.processor->prepareToPlay (rate, blockSize); // settled: no ramps

    const int segment = std::max (3 * blockSize, 300);
    const Off schedule[] = { Off::No, Off::HostBypass, Off::No, Off::ActiveToggle, Off::No, Off::HostBypass, Off::ActiveToggle, Off::No };

    Run run;
    run.latency = p.latency();
    juce::Random rng (mode * 7 + blockSize);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, blockSize);
    for (const auto off : schedule)
    {
        p.set ("active", off == Off::ActiveToggle ? 0.0f : 1.0f);
        for (int done = 0; done < segment; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = rng.nextFloat() - 0.5f;
                block.setSample (0, i, x);
                block.setSample (1, i, -x);
                run.input.push_back (x);
            }
            if (off == Off::HostBypass)
                p.processor->processBlockBypassed (block, midi);
            else
                p.processor->processBlock (block, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    run.output[ch].push_back (block.getSample (ch, i));
                run.bypassed.push_back (off != Off::No);
            }
        }
    }
    return run;
}

float delayedInput (const Run& run, size_t n)
{
    return n < (size_t) run.latency ? 0.0f : run.input[n - (size_t) run.latency];
}

// Index of the first output sample (of bypassed blocks only, if asked) that is not the input
// delayed by L on both channels (the right one carries the input inverted), or -1.
long firstMismatch (const Run& run, bool bypassedOnly)
{
    for (size_t n = 0; n < run.bypassed.size(); ++n)
        if ((! bypassedOnly || run.bypassed[n])
            && (run.output[0][n] != delayedInput (run, n) || run.output[1][n] != -delayedInput (run, n)))
            return (long) n;
    return -1;
}

struct Config
{
    double rate;
    int blockSize;
};
const Config kConfigs[] = { { 44100.0, 1 }, { 44100.0, 127 }, { 44100.0, 4096 },
                            { 192000.0, 32 }, { 192000.0, 64 }, { 192000.0, 512 } };
} // namespace

// Bypassed blocks are the delayed input in every mode, even right after the oversampled modes,
// whose own delay line holds the samples in flight.
TEST (ProcessorBypass, BypassedBlocksAreTheInputDelayedByTheLatencyInEveryMode)
{
    for (const auto& c : kConfigs)
        for (int mode = 0; mode <= 5; ++mode)
        {
            const auto run = stream (mode, 1.0f, c.rate, c.blockSize);
            ASSERT_GT (run.latency, 0);
            EXPECT_EQ (firstMismatch (run, true), -1) << "mode " << mode << " at " << c.rate << " Hz, block " << c.blockSize;
        }
}

// Flat bands in the uncoloured modes, and a mix of 0 in any mode, turn the whole stream into the
// delayed input: any sample lost, repeated or left stale at a switch shows up. A mix of 0 also
// needs the dry line to have kept taking the input while bypassed.
TEST (ProcessorBypass, SwitchingOffAndOnIsSeamlessInTime)
{
    for (const auto& c : kConfigs)
        for (int mode = 0; mode <= 5; ++mode)
            for (float mix : { 1.0f, 0.0f })
            {
                const bool coloured = mode == 1 || mode == 5;
                if (coloured && mix > 0.0f)
                    continue;
                const auto run = stream (mode, mix, c.rate, c.blockSize);
                EXPECT_EQ (firstMismatch (run, false), -1)
                    << "mode " << mode << " mix " << mix << " at " << c.rate << " Hz, block " << c.blockSize;
            }
}

TEST (ProcessorBypass, HostBypassDoesNotFeedTheAnalyzerAndClearsExtraOutputs)
{
    PreparedProcessor p (1);
    p.processor->spectrumViewers.fetch_add (1);   // an editor would show it
    juce::AudioBuffer<float> b (2, 512); // a host may hand over more channels than the layout has
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            b.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    p.processor->processBlockBypassed (b, midi);
    EXPECT_FALSE (p.processor->analyzer.update());
    EXPECT_EQ (b.getMagnitude (1, 0, 512), 0.0f);
    EXPECT_EQ (b.getSample (0, p.latency()), 0.5f);
}

// Console carries the delay in its oversampler; a switch to Normal made while bypassed must pick
// the delayed input up where the bypass left it, not restart the ballast from silence.
TEST (ProcessorBypass, ModeChangedWhileBypassedResumesWithoutAGap)
{
    for (const auto& c : kConfigs)
    {
        PreparedProcessor p (2, c.rate, c.blockSize);
        p.set ("eqMode", 1.0f);
        p.processor->prepareToPlay (c.rate, c.blockSize);
        const int L = p.latency();
        const int segment = std::max (3 * c.blockSize, 300);

        std::vector<float> input, output;
        juce::Random rng (c.blockSize);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, c.blockSize);
        for (int phase = 0; phase < 3; ++phase) // Console, bypassed (switched to Normal), Normal
        {
            if (phase == 1)
                p.set ("eqMode", 0.0f);
            for (int done = 0; done < segment; done += c.blockSize)
            {
                for (int i = 0; i < c.blockSize; ++i)
                {
                    input.push_back (rng.nextFloat() - 0.5f);
                    block.setSample (0, i, input.back());
                    block.setSample (1, i, input.back());
                }
                if (phase == 1)
                    p.processor->processBlockBypassed (block, midi);
                else
                    p.processor->processBlock (block, midi);
                for (int i = 0; i < c.blockSize; ++i)
                    output.push_back (block.getSample (0, i));
            }
        }

        const auto bypassStart = (size_t) ((segment + c.blockSize - 1) / c.blockSize * c.blockSize);
        long mismatch = -1;
        for (size_t n = bypassStart; n < output.size() && mismatch < 0; ++n)
            if (output[n] != input[n - (size_t) L])
                mismatch = (long) n;
        EXPECT_EQ (mismatch, -1) << c.rate << " Hz, block " << c.blockSize << ", bypass from " << bypassStart;
    }
}
