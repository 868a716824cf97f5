#include "engine/ModeColouration.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The global colouration stage alone: 512-sample stereo blocks at 48 kHz.
// Arguments: mode (1 Console, 5 Master Tube) and console flavour (0 British, 1 American, 2 Air).
static void BM_ModeColourationStage (benchmark::State& state)
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    const int mode = (int) state.range (0);
    const int flavour = (int) state.range (1);

    ModeColouration stage;
    stage.prepare ({ fs, (juce::uint32) blockSize, 2 });
    stage.updateGlobalSaturation (mode, flavour, fs);
    stage.updateTransformerFilter (mode, flavour);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::AudioBuffer<float> source (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, 0.7f * std::sin (2.0f * 3.14159265f * 997.0f * (float) i / (float) fs + (float) ch));

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<float> block (buffer);
        stage.process (block, mode, flavour, 3.0f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // Items are base-rate sample frames: real-time share at 48 kHz = 48000 / items_per_second.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_ModeColourationStage)
    ->ArgNames ({ "mode", "flavour" })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 1, 2 })
    ->Args ({ 5, 0 });
