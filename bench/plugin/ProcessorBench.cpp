// Cost of the audio callback with every band flat, next to a plain copy of the same buffer:
// what an idle instance adds to a session.
#include <benchmark/benchmark.h>

#include "plugin/LucentWeaverProcessor.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

juce::AudioBuffer<float> noise()
{
    juce::Random rng (1);
    juce::AudioBuffer<float> b (2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            b.setSample (ch, i, rng.nextFloat() - 0.5f);
    return b;
}

void setRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter ((double) kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

static void BM_ProcessBlockAllFlat (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);
    auto buffer = noise();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    setRealTimeFactor (state);
}
BENCHMARK (BM_ProcessBlockAllFlat);

static void BM_PlainCopy (benchmark::State& state)
{
    const auto source = noise();
    juce::AudioBuffer<float> dest (2, kBlock);
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            dest.copyFrom (ch, 0, source, ch, 0, kBlock);
        benchmark::DoNotOptimize (dest.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    setRealTimeFactor (state);
}
BENCHMARK (BM_PlainCopy);
