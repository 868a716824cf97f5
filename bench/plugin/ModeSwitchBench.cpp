// The worst single audio callback in which the EQ mode or console flavour changes, with 30 shaped
// bands at 192 kHz and 64-sample blocks: the block where a session is most likely to drop out
// when automation switches modes. Budget: half of the block's real-time period (167 us).
// Timed in the audio thread's own CPU time (worst_cpu_us, mean_cpu_us); worst_wall_us also
// counts whatever else the machine was doing.
#include <benchmark/benchmark.h>

#include "plugin/LucentWeaverProcessor.h"

#include <algorithm>
#include <chrono>

#include <time.h>

namespace
{
// This thread's own CPU time: on a shared machine, wall time also counts other processes.
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

constexpr double kRate = 192000.0;
constexpr int kBlock = 64;

void setReal (LucentWeaverProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Bells across the range (the top ones are matched in the background), shelves and cuts at
// steep slopes, a notch, a band pass and an all pass: 30 bands that every redesign touches.
void shapeThirtyBands (LucentWeaverProcessor& p)
{
    for (int k = 0; k < 30; ++k)
    {
        const int band = 2 + 4 * k;
        const int type = k < 16 ? 0 : (k - 16) % 8;
        setReal (p, LucentWeaverProcessor::getBandTypeParamID (band), (float) type);
        setReal (p, LucentWeaverProcessor::getBandParamID (band), (k % 2 == 0 ? 1.0f : -1.0f) * (3.0f + (float) (k % 9)));
        setReal (p, LucentWeaverProcessor::getBandQParamID (band), 0.7f + 0.4f * (float) (k % 7));
        setReal (p, LucentWeaverProcessor::getBandSlopeParamID (band), (float) (k % 5) / 4.0f);
    }
}
} // namespace

// The same processor between switches, timed the same way: what a switch block adds, and how far
// the machine alone spreads the worst block.
static void BM_SteadyBlockThirtyBands (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    shapeThirtyBands (processor);
    setReal (processor, "eqMode", (float) state.range (0));
    processor.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random rng (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            buffer.setSample (ch, i, 0.25f * (rng.nextFloat() - 0.5f));
    for (int i = 0; i < 1000; ++i)
        processor.processBlock (buffer, midi);

    double worstCpu = 0.0;
    for (auto _ : state)
    {
        const double cpuStart = threadSeconds();
        processor.processBlock (buffer, midi);
        const double cpu = threadSeconds() - cpuStart;
        state.SetIterationTime (cpu);
        worstCpu = std::max (worstCpu, cpu);
    }
    state.counters["worst_cpu_us"] = worstCpu * 1.0e6;
}
BENCHMARK (BM_SteadyBlockThirtyBands)->ArgName ("mode")->Arg (0)->Arg (1)->Arg (3)->UseManualTime()->Iterations (600)
    ->Unit (benchmark::kMicrosecond);

static void BM_WorstBlockOnModeSwitch (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    shapeThirtyBands (processor);
    processor.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random rng (3);
    auto run = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (ch, i, 0.25f * (rng.nextFloat() - 0.5f));
        processor.processBlock (buffer, midi);
    };

    // Every mode after every other, flavour changes alone, and mode and flavour together.
    struct Switch { float mode, flavour; };
    const Switch switches[] = { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 0, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 },
                                { 5, 2 }, { 1, 0 }, { 3, 1 }, { 5, 1 }, { 0, 0 } };
    for (int i = 0; i < 1000; ++i) // smoothers settle, matched designs arrive
        run();

    double worstWall = 0.0, worstCpu = 0.0, totalCpu = 0.0;
    size_t next = 0;
    for (auto _ : state)
    {
        const auto& s = switches[next++ % std::size (switches)];
        setReal (processor, "eqMode", s.mode);
        setReal (processor, "vintageConsole", s.flavour);

        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        run();
        const double cpu = threadSeconds() - cpuStart;
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (cpu);
        worstWall = std::max (worstWall, wall);
        worstCpu = std::max (worstCpu, cpu);
        totalCpu += cpu;

        for (int i = 0; i < 20; ++i) // the blocks between two switches, untimed
            run();
    }

    state.counters["worst_cpu_us"] = worstCpu * 1.0e6;
    state.counters["worst_wall_us"] = worstWall * 1.0e6;
    state.counters["mean_cpu_us"] = totalCpu * 1.0e6 / (double) state.iterations();
    state.counters["budget_us"] = 0.5 * kBlock / kRate * 1.0e6;
}
BENCHMARK (BM_WorstBlockOnModeSwitch)->UseManualTime()->Iterations (600)->Unit (benchmark::kMicrosecond);
