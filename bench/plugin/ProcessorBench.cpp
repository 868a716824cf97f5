// Cost of the audio callback with every band flat, next to a plain copy of the same buffer:
// what an idle instance adds to a session.
#include <benchmark/benchmark.h>

#include "engine/SectionPipeline.h"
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

//==============================================================================
// The audio callback with shaped bands at 48 kHz stereo, 512-sample blocks. The last argument is
// the engine's kernel: 0 runs every band on its own (the plain loop, the baseline), 1, 2 and 3 the
// section pipeline at two, four and eight lanes (skipped where the processor lacks it).
namespace
{
void setReal (LucentWeaverProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void setBand (LucentWeaverProcessor& p, int band, int type, float gain, float q, float slope)
{
    setReal (p, LucentWeaverProcessor::getBandTypeParamID (band), (float) type);
    setReal (p, LucentWeaverProcessor::getBandParamID (band), gain);
    setReal (p, LucentWeaverProcessor::getBandQParamID (band), q);
    setReal (p, LucentWeaverProcessor::getBandSlopeParamID (band), slope);
}

void runShaped (benchmark::State& state, LucentWeaverProcessor& processor, bool automate)
{
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);
    const auto source = noise();
    auto buffer = source;
    juce::MidiBuffer midi;
    int tick = 0;
    for (auto _ : state)
    {
        if (automate)
        {
            // Every band's gain moves, so the smoothers redesign every band each sub-block.
            ++tick;
            for (int b = 0; b < WeaverEngine::kNumBands; ++b)
                setReal (processor, LucentWeaverProcessor::getBandParamID (b), 6.0f + 0.5f * (float) ((tick + b) % 8));
        }
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    setRealTimeFactor (state);
}
} // namespace

// Setting (first argument): 0 the factory preset "Vocal - Male Lead"; 1, 2, 4: 32 bells of that
// order spread over bands 4 to 80 at +-6 dB; 10: 121 bells of order 10; 99: 121 bells at order 1
// whose gains all move every block.
static void BM_ProcessBlockShaped (benchmark::State& state)
{
    const int setting = (int) state.range (0);
    if (! SectionPipeline::force ((SectionPipeline::Kernel) state.range (1)))
    {
        state.SkipWithError ("kernel not available on this processor");
        return;
    }
    LucentWeaverProcessor processor;
    if (setting == 0)
    {
        setBand (processor, 22, 4, 0.0f, 4.318f, 0.143f);
        setBand (processor, 45, 0, -2.5f, 2.0f, 0.0f);
        setBand (processor, 83, 0, 2.0f, 1.2f, 0.0f);
        setBand (processor, 93, 0, 2.5f, 1.5f, 0.0f);
        setBand (processor, 110, 2, 2.0f, 4.318f, 0.0f);
    }
    else if (setting <= 4)
    {
        for (int i = 0; i < 32; ++i)
            setBand (processor, 4 + (i * 76) / 31, 0, (i % 2) ? -6.0f : 6.0f, 4.318f, (float) (setting - 1) / 9.0f);
    }
    else
    {
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            setBand (processor, b, 0, (b % 2) ? -6.0f : 6.0f, 4.318f, setting == 10 ? 1.0f : 0.0f);
    }
    runShaped (state, processor, setting == 99);
}
BENCHMARK (BM_ProcessBlockShaped)->ArgNames ({ "setting", "kernel" })->ArgsProduct ({ { 0, 1, 2, 4, 10, 99 }, { 0, 1, 2, 3 } });
