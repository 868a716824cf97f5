#include <gtest/gtest.h>

#include "tests/common/AllocationCounter.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
juce::AudioBuffer<float> impulseBuffer (int channels, int samples, int at = 0)
{
    juce::AudioBuffer<float> b (channels, samples);
    b.clear();
    for (int ch = 0; ch < channels; ++ch)
        b.setSample (ch, at, 1.0f);
    return b;
}

juce::AudioBuffer<float> noiseBuffer (int channels, int samples, int seed)
{
    juce::Random rng (seed);
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, rng.nextFloat() * 2.0f - 1.0f);
    return b;
}

// Where the single non-zero sample of a channel sits (-1 when none or several).
int impulsePosition (const juce::AudioBuffer<float>& b, int ch)
{
    int pos = -1;
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (ch, i) != 0.0f)
        {
            if (pos >= 0)
                return -1;
            pos = i;
        }
    return pos;
}

// Runs settings that are applied before prepareToPlay, so no smoother is ramping.
struct SettledProcessor : PreparedProcessor
{
    SettledProcessor (std::initializer_list<std::pair<juce::String, float>> settings, int channels = 2)
        : PreparedProcessor (channels)
    {
        for (const auto& [id, value] : settings)
            set (id, value);
        processor->prepareToPlay (48000.0, 512);
    }
};
} // namespace

// A host reads the latency before activating the plug-in, and a change reported from prepareToPlay
// reaches it as a restart request from a thread that is not its message thread. So the constant
// latency must be there from construction, and preparing must never report a change.
TEST (ProcessorAudio, LatencyIsKnownBeforePrepareAndPreparingNeverReportsAChange)
{
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyReports += details.latencyChanged ? 1 : 0;
        }
        int latencyReports = 0;
    };

    const struct
    {
        int channels;
        double rate;
        int block;
    } setups[] = { { 2, 44100.0, 512 }, { 1, 48000.0, 64 }, { 2, 96000.0, 2048 }, { 2, 192000.0, 1 }, { 1, 22050.0, 4096 } };

    for (const auto& s : setups)
    {
        LucentWeaverProcessor processor;
        const int before = processor.getLatencySamples();
        EXPECT_GT (before, 0);

        LatencyListener listener;
        processor.addListener (&listener);
        const auto set = s.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (s.rate, s.block);
        processor.releaseResources();
        processor.prepareToPlay (s.rate, s.block);
        processor.removeListener (&listener);

        EXPECT_EQ (processor.getLatencySamples(), before) << s.rate << " Hz, block " << s.block;
        EXPECT_EQ (listener.latencyReports, 0) << s.rate << " Hz, block " << s.block;
    }
}

// The reported latency is where an impulse comes out (flat, Normal mode), after an empty block too.
TEST (ProcessorAudio, AnImpulseComesOutAtTheReportedLatencyAfterAnEmptyBlock)
{
    PreparedProcessor p;
    juce::AudioBuffer<float> empty (2, 0);
    p.process (empty);
    auto b = impulseBuffer (2, 512);
    p.process (b);
    EXPECT_GT (p.latency(), 0);
    EXPECT_EQ (impulsePosition (b, 0), p.latency());
}

TEST (ProcessorAudio, BypassedAndProcessedCarryTheSameDelayInEveryMode)
{
    for (int mode : { 0, 2, 3, 4 })
    {
        SettledProcessor processed ({ { "eqMode", (float) mode } });
        SettledProcessor bypassed ({ { "eqMode", (float) mode }, { "active", 0.0f } });
        auto a = impulseBuffer (2, 512, 10);
        auto b = impulseBuffer (2, 512, 10);
        processed.process (a);
        bypassed.process (b);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (impulsePosition (a, ch), 10 + processed.latency()) << "mode " << mode;
            EXPECT_EQ (impulsePosition (b, ch), 10 + bypassed.latency()) << "mode " << mode;
        }
    }
}

// Console and Master Tube run through the oversampler and colour the signal; a 1 kHz tone still
// lines up with the bypassed path sample for sample, so mode switches never shift a track. The
// processor here is prepared more than once, as hosts do, which once left the transformer filter
// running its placeholder all-pass (a half-period shift at 1 kHz).
TEST (ProcessorAudio, ColouredModesCarryTheSameDelayAsBypass)
{
    auto render = [] (std::initializer_list<std::pair<juce::String, float>> settings) {
        SettledProcessor p (settings);
        juce::AudioBuffer<float> out (2, 4096);
        for (int block = 0; block < 8; ++block)
        {
            juce::AudioBuffer<float> b (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    b.setSample (ch, i, 0.1f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f
                                                          * (float) (block * 512 + i) / 48000.0f));
            p.process (b);
            out.copyFrom (0, block * 512, b, 0, 0, 512);
        }
        return out;
    };
    auto bestLag = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b) {
        int best = 0;
        double bestCorrelation = -1.0e30;
        for (int lag = -20; lag <= 20; ++lag)
        {
            double sum = 0.0;
            for (int i = 2048; i < 4000; ++i)
                sum += (double) a.getSample (0, i) * b.getSample (0, i + lag);
            if (sum > bestCorrelation)
                bestCorrelation = sum, best = lag;
        }
        return best;
    };
    const auto bypassed = render ({ { "active", 0.0f } });
    for (int mode : { 1, 5 })
        EXPECT_EQ (bestLag (bypassed, render ({ { "eqMode", (float) mode } })), 0) << "mode " << mode;
}

// Switching into Console or Master Tube while a tone plays: the oversampled path takes over from
// the ballast delay in time (the tone keeps its place against the input delayed by the latency).
TEST (ProcessorAudio, SwitchingIntoAnOversampledModeWhilePlayingKeepsTime)
{
    constexpr float amplitude = 0.25f, hz = 1000.0f;
    const auto tone = [&] (int n) { return amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * hz * (float) n / 48000.0f); };

    for (const int mode : { 1, 5 })
    {
        SettledProcessor p ({});
        std::vector<float> out;
        for (int block = 0; block < 24; ++block)
        {
            if (block == 8)
                p.set ("eqMode", (float) mode);
            juce::AudioBuffer<float> b (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    b.setSample (ch, i, tone (block * 512 + i));
            p.process (b);
            out.insert (out.end(), b.getReadPointer (0), b.getReadPointer (0) + 512);
        }

        // Long after the switch: the tone against the input delayed by the reported latency.
        double sum = 0.0, best = -1.0e30;
        int bestLag = 0;
        for (int lag = -20; lag <= 20; ++lag, sum = 0.0)
        {
            for (int n = 16 * 512; n < 23 * 512; ++n)
                sum += (double) out[(size_t) n] * tone (n - p.latency() + lag);
            if (sum > best)
                best = sum, bestLag = lag;
        }
        EXPECT_EQ (bestLag, 0) << "mode " << mode;
    }
}

// The spectrum is drawn only by an open editor: without one the audio thread copies nothing for it.
TEST (ProcessorAudio, TheAnalyzerIsFedOnlyWhileAnEditorShowsIt)
{
    SettledProcessor p ({});
    auto b = noiseBuffer (2, 512, 1);
    p.process (b);
    EXPECT_FALSE (p.processor->analyzer.update());

    p.processor->spectrumViewers.fetch_add (1);
    b = noiseBuffer (2, 512, 2);
    p.process (b);
    EXPECT_TRUE (p.processor->analyzer.update());
    p.processor->spectrumViewers.fetch_sub (1);
}

TEST (ProcessorAudio, BypassDoesNotFeedTheAnalyzer)
{
    SettledProcessor p ({ { "active", 0.0f } });
    p.processor->spectrumViewers.fetch_add (1);   // an editor would show it
    auto b = noiseBuffer (2, 512, 1);
    p.process (b);
    EXPECT_FALSE (p.processor->analyzer.update());
}

// Leaving Console, the plain path starts from empty ballast lines: nothing stale from before
// Console plays. The switch is made in the mode-switch dip's silence, so the whole delay passes
// unheard and the signal then comes back in full.
TEST (ProcessorAudio, LeavingConsoleEmptiesTheBallast)
{
    SettledProcessor p ({ { "eqMode", 1.0f } });
    const int latency = p.latency();
    ASSERT_GT (latency, 0);
    const auto ones = []
    {
        juce::AudioBuffer<float> b (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0f, 512);
        return b;
    };
    for (int block = 0; block < 4; ++block)
    {
        auto b = ones();
        p.process (b);
    }

    p.set ("eqMode", 0.0f);
    std::vector<float> out;
    for (int block = 0; block < 3; ++block)
    {
        auto b = ones();
        p.process (b);
        out.insert (out.end(), b.getReadPointer (0), b.getReadPointer (0) + 512);
    }

    const auto silent = (int) std::round (ModeSwitchFade::kFadeSeconds * 48000.0);
    const auto held = (int) std::round (ModeSwitchFade::kHoldSeconds * 48000.0);
    ASSERT_LE (latency, held);
    for (int i = silent; i < silent + held; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
    EXPECT_FLOAT_EQ (out.back(), 1.0f);
}

TEST (ProcessorAudio, OversizedHostBlockIsProcessedInPiecesWithoutAllocating)
{
    SettledProcessor p ({});
    auto b = impulseBuffer (2, 2000, 1500);
    {
        AllocationCounter::Scope scope;
        p.process (b);
        EXPECT_EQ (scope.count(), 0u);
    }
    EXPECT_EQ (impulsePosition (b, 0), 1500 + p.latency());
    EXPECT_EQ (impulsePosition (b, 1), 1500 + p.latency());
}

// The audio thread never touches the heap (no malloc, free or their relatives) in a session that
// automates every kind of setting, at small and large blocks and rates, while the matched-bell
// design thread is live: the high bells post requests inside the callback, and once a ramp ends
// their answers are handed over there too.
TEST (ProcessorAudio, AudioCallbackNeverTouchesTheHeap)
{
    struct Config { double rate; int block; };
    for (const auto c : { Config { 44100.0, 127 }, Config { 192000.0, 64 }, Config { 48000.0, 4096 } })
    {
        PreparedProcessor p (2, c.rate, c.block);
        const auto noise = noiseBuffer (2, c.block, 11);
        juce::AudioBuffer<float> b (2, c.block);
        juce::MidiBuffer midi;

        // Past the 20 ms ramps, then a few blocks spaced out so the design thread answers.
        const int rampBlocks = (int) std::ceil (0.025 * c.rate / c.block);
        auto run = [&] {
            AllocationCounter::Scope scope;
            for (int i = 0; i < rampBlocks + 6; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    b.copyFrom (ch, 0, noise, ch, 0, c.block);
                p.processor->processBlock (b, midi);
                if (i >= rampBlocks)
                    std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
            return scope.count();
        };
        EXPECT_EQ (run(), 0u);

        const std::pair<const char*, float> moves[] = {
            { "band10", 6.0f }, { "bandType20", 1.0f }, { "band20", 4.0f }, { "bandSlope20", 1.0f },
            { "bandType30", 4.0f }, { "bandSlope30", 0.5f }, { "bandQ30", 8.0f }, { "bandType40", 6.0f },
            { "band40", -3.0f }, { "bandType50", 7.0f }, { "bandType60", 5.0f }, { "band100", -6.0f },
            { "bandQ100", 12.0f }, { "bandSlope100", 0.7f }, { "bandType110", 2.0f }, { "band110", 5.0f },
            { "band115", 9.0f }, { "bandQ115", 2.0f }, { "bandSlope118", 0.6f }, { "band118", -7.0f },
            { "mix", 0.4f }, { "eqMode", 1.0f }, { "vintageConsole", 2.0f }, { "eqMode", 2.0f },
            { "eqMode", 3.0f }, { "shelfDip", 0.9f }, { "eqMode", 5.0f }, { "eqMode", 4.0f }, { "band115", -4.0f },
            { "active", 0.0f }, { "active", 1.0f },
        };
        for (const auto& [id, value] : moves)
        {
            p.set (id, value);
            EXPECT_EQ (run(), 0u) << id << " at " << c.rate << " Hz, block " << c.block;
        }
        p.processor->isolateRequested = true;
        EXPECT_EQ (run(), 0u) << "isolate";
        p.set ("selectedBand", 80.0f);
        EXPECT_EQ (run(), 0u) << "isolate other band";
        p.processor->isolateRequested = false;
        EXPECT_EQ (run(), 0u) << "isolate off";

        AllocationCounter::Scope scope;
        p.processor->processBlockBypassed (b, midi);
        EXPECT_EQ (scope.count(), 0u) << "host bypass";
    }
}

// Idle blocks skip the band sync; a parameter moved after them still reaches the engine, ramped.
TEST (ProcessorAudio, AutomationAfterIdleBlocksReachesTheEngine)
{
    SettledProcessor p ({});
    auto silence = [&] {
        juce::AudioBuffer<float> b (2, 512);
        b.clear();
        p.process (b);
    };
    for (int i = 0; i < 4; ++i)
        silence();
    p.set ("band53", 12.0f);
    p.set ("bandType70", 4.0f);
    silence();
    // A linear 20 ms ramp (960 samples at 48 kHz), 512 samples along.
    EXPECT_NEAR (p.processor->audioEngine.getBandGain (53), 12.0f * 512.0f / 960.0f, 1.0e-4f);
    for (int i = 0; i < 4; ++i)
        silence();
    EXPECT_FLOAT_EQ (p.processor->audioEngine.getBandGain (53), 12.0f);
    EXPECT_EQ (p.processor->audioEngine.getBandFilterType (70), 4);
}

// A non-finite host sample must not reach the output through the dry path either: every route
// (mix below 100 %, "active" off, the host's bypass) plays it as silence.
TEST (ProcessorAudio, NonFiniteInputComesOutAsSilenceOnEveryPath)
{
    struct Case { const char* name; float mix; float active; bool hostBypass; int mode; };
    const Case cases[] = { { "half mix", 0.5f, 1.0f, false, 0 },     { "dry only", 0.0f, 1.0f, false, 1 },
                           { "full wet", 1.0f, 1.0f, false, 5 },     { "active off", 0.5f, 0.0f, false, 0 },
                           { "host bypass", 0.5f, 1.0f, true, 1 } };
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::initializer_list<std::pair<juce::String, float>> settings {
            { "mix", c.mix }, { "active", c.active }, { "eqMode", (float) c.mode }, { "band40", 6.0f }, { "band70", -4.0f } // below the matched-design range: deterministic
        };
        SettledProcessor dirty (settings), clean (settings);
        juce::MidiBuffer midi;
        for (int block = 0; block < 6; ++block)
        {
            auto in = noiseBuffer (2, 64, 100 + block);
            auto reference = in;
            if (block == 1)
                for (int i = 0; i < 3; ++i)
                {
                    in.setSample (i % 2, 5 + 7 * i, bad[i]);
                    reference.setSample (i % 2, 5 + 7 * i, 0.0f);
                }
            if (c.hostBypass)
            {
                dirty.processor->processBlockBypassed (in, midi);
                clean.processor->processBlockBypassed (reference, midi);
            }
            else
            {
                dirty.process (in);
                clean.process (reference);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    ASSERT_EQ (in.getSample (ch, i), reference.getSample (ch, i)) << "block " << block << " ch " << ch << " i " << i;
        }
    }
}
