// The audio callback where users pay for it: the built VST3 bundle loaded through our own host
// code (JUCE's VST3 hosting, as vela-render and a DAW load it), 48 kHz stereo, 512-sample blocks,
// real-time processing. Set beside vela_plugin_bench's BM_ProcessBlockShaped (the processor
// called directly) and vela_engine_bench (the engine alone), the difference is what the wrapper
// and the processor add per block.
//
// Setting: 0 nothing shaped; 1 32 bells of order 1 over bands 4 to 80 at +-6 dB (as
// BM_ProcessBlockShaped's setting 1); 10 121 bells of order 10.

#include "tools/vela-render/HostedPlugin.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void BM_HostBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::String error;
    auto plugin = HostedPlugin::loadBundle (HostedPlugin::resolvePath (VELA_BENCH_BUNDLE_PATH), error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto setting = (int) state.range (0);
    const auto set = [&] (const juce::String& id, double v) { plugin->setParameter (id, v); };
    if (setting == 1)
        for (int i = 0; i < 32; ++i)
        {
            const auto b = juce::String (4 + (i * 76) / 31);
            set ("bandType" + b, 0.0);
            set ("band" + b, (i % 2) ? -6.0 : 6.0);
            set ("bandSlope" + b, 0.0);
        }
    else if (setting == 10)
        for (int b = 0; b < 121; ++b)
        {
            set ("bandType" + juce::String (b), 0.0);
            set ("band" + juce::String (b), (b % 2) ? -6.0 : 6.0);
            set ("bandSlope" + juce::String (b), 1.0);
        }

    if (const auto r = plugin->prepareToRender (kRate, kBlock, 2, true); r.failed())
    {
        state.SkipWithError (r.getErrorMessage().toRawUTF8());
        return;
    }

    juce::Random random (1);
    juce::AudioBuffer<float> source (2, kBlock), buffer (2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            source.setSample (ch, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;

    // Let the bands' ramps and designs settle before timing.
    for (int i = 0; i < 200; ++i)
    {
        buffer.makeCopyOf (source, true);
        plugin->getInstance().processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        plugin->getInstance().processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter ((double) kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
    plugin->release();
}
BENCHMARK (BM_HostBlock)->ArgName ("setting")->Arg (0)->Arg (1)->Arg (10)->Unit (benchmark::kMicrosecond);
} // namespace
