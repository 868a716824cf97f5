// Analyzer costs: the audio thread's copy of one block into the ring, and the display side's
// analysis of one 256-sample hop (one 4096-point FFT plus smoothing of 2048 bins).

#include "engine/SpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::vector<float> sine (int n)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = 0.5f * std::sin (0.05f * (float) i);
    return out;
}

void BM_AnalyzerPushBlock512 (benchmark::State& state)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    const auto block = sine (512);
    for (auto _ : state)
    {
        analyzer->pushSamples (block.data(), 512);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_AnalyzerPushBlock512);

void BM_AnalyzerUpdateOneHop (benchmark::State& state)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    const auto hop = sine (SpectrumAnalyzer::kHop);
    for (auto _ : state)
    {
        analyzer->pushSamples (hop.data(), SpectrumAnalyzer::kHop);
        benchmark::DoNotOptimize (analyzer->update());
    }
    // Frames per second of display-side CPU; 48 kHz audio needs 187.5.
    state.counters["frames_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_AnalyzerUpdateOneHop);
} // namespace
