// Engine throughput at 48 kHz stereo in blocks of 512. rt_factor = seconds of audio processed per
// CPU second.
//
// The band-loop cases take the kernel as their last argument: 0 runs every band on its own (the
// plain loop, the baseline), 1, 2 and 3 the section pipeline at two, four and eight lanes (a kernel
// the processor lacks is skipped). s_per_section_sample is CPU time per biquad section per
// channel-sample, for cases whose section count is known.

#include "engine/SectionPipeline.h"
#include "engine/WeaverEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;
constexpr int kBlock = 512;

struct Rig
{
    Rig()
    {
        engine = std::make_unique<WeaverEngine> (false, false);
        engine->prepare ({ kFs, (juce::uint32) kBlock, 2 });
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> dist (-0.25f, 0.25f);
        for (auto& ch : source)
        {
            ch.resize (kBlock);
            for (auto& s : ch)
                s = dist (rng);
        }
        for (auto& ch : work)
            ch.resize (kBlock);
    }

    void processBlock()
    {
        for (int c = 0; c < 2; ++c)
            std::copy (source[c].begin(), source[c].end(), work[c].begin());
        float* channels[] = { work[0].data(), work[1].data() };
        juce::dsp::AudioBlock<float> block (channels, 2, kBlock);
        engine->process (block);
    }

    std::unique_ptr<WeaverEngine> engine;
    std::vector<float> source[2], work[2];
};

void report (benchmark::State& state, int sections = 0)
{
    state.counters["rt_factor"] = benchmark::Counter ((double) state.iterations() * kBlock / kFs, benchmark::Counter::kIsRate);
    if (sections > 0)
        state.counters["s_per_section_sample"] = benchmark::Counter ((double) sections * 2.0 * kBlock,
                                                                      benchmark::Counter::kIsIterationInvariantRate
                                                                          | benchmark::Counter::kInvert);
}

// Forces the kernel named by the benchmark's argument idx; false (the case is skipped) when this
// processor cannot run it.
bool useKernel (benchmark::State& state, int idx)
{
    const auto kernel = (SectionPipeline::Kernel) state.range (idx);
    if (! SectionPipeline::force (kernel))
    {
        state.SkipWithError ("kernel not available on this processor");
        return false;
    }
    return true;
}

void kernelArgs (benchmark::internal::Benchmark* b)
{
    b->ArgName ("kernel");
    for (int k = 0; k < 4; ++k)
        b->Arg (k);
}

void runBlocks (benchmark::State& state, Rig& rig, int sections = 0)
{
    for (auto _ : state)
    {
        rig.processBlock();
        benchmark::DoNotOptimize (rig.work[0].data());
    }
    report (state, sections);
}
} // namespace

static void BM_AllBandsFlat (benchmark::State& state)
{
    if (! useKernel (state, 0))
        return;
    Rig rig;
    runBlocks (state, rig);
}
BENCHMARK (BM_AllBandsFlat)->Apply (kernelArgs);

// The factory preset "Vocal - Male Lead".
static void BM_FiveBandSetting (benchmark::State& state)
{
    if (! useKernel (state, 1))
        return;
    Rig rig;
    auto& e = *rig.engine;
    e.setBandFilterType (22, BandLimits::LowCut);
    e.setBandSlope (22, 0.143f);
    e.setBandGain (45, -2.5f);
    e.setBandQ (45, 2.0);
    e.setBandGain (83, 2.0f);
    e.setBandQ (83, 1.2);
    e.setBandGain (93, 2.5f);
    e.setBandQ (93, 1.5);
    e.setBandFilterType (110, BandLimits::HighShelf);
    e.setBandGain (110, 2.0f);
    e.setBandQ (110, 4.318);

    // EQ mode from the argument: 0 Normal, 1 Console (British), 5 Master Tube.
    e.setEqMode ((int) state.range (0));
    e.updateTransformerFilter();
    e.updateGlobalSaturation();
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        e.updateFilterCoefficients (b, true);
    runBlocks (state, rig);
}
BENCHMARK (BM_FiveBandSetting)->ArgNames ({ "mode", "kernel" })->ArgsProduct ({ { 0, 1, 5 }, { 0, 1, 2, 3 } });

// Shelf-heavy setting: 20 shelves of eight stages each (slope 1), low shelves in the lower half
// of the range and high shelves above, the cost of the per-block stage cascades.
static void BM_TwentyEightStageShelves (benchmark::State& state)
{
    if (! useKernel (state, 0))
        return;
    Rig rig;
    auto& e = *rig.engine;
    for (int i = 0; i < 20; ++i)
    {
        const int band = 3 + 6 * i;
        e.setBandFilterType (band, band < 60 ? BandLimits::LowShelf : BandLimits::HighShelf);
        e.setBandSlope (band, 1.0f);
        e.setBandQ (band, 0.7071);
        e.setBandGain (band, (i % 2) ? -4.0f : 4.0f);
    }
    runBlocks (state, rig, 20 * 8);
}
BENCHMARK (BM_TwentyEightStageShelves)->Apply (kernelArgs);

// 32 bells of one order (first argument) spread evenly over bands 4 to 80, alternately +6 and
// -6 dB: one biquad per order each.
static void BM_ThirtyTwoBells (benchmark::State& state)
{
    if (! useKernel (state, 1))
        return;
    Rig rig;
    const int order = (int) state.range (0);
    for (int i = 0; i < 32; ++i)
    {
        const int band = 4 + (i * 76) / 31;
        rig.engine->setBandSlope (band, (float) (order - 1) / 9.0f);
        rig.engine->setBandGain (band, (i % 2) ? -6.0f : 6.0f);
    }
    runBlocks (state, rig, 32 * order);
}
BENCHMARK (BM_ThirtyTwoBells)->ArgNames ({ "order", "kernel" })->ArgsProduct ({ { 1, 2, 4 }, { 0, 1, 2, 3 } });

static void BM_121BellsOrder10 (benchmark::State& state)
{
    if (! useKernel (state, 0))
        return;
    Rig rig;
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        rig.engine->setBandSlope (b, 1.0f);
        rig.engine->setBandGain (b, (b % 2) ? -6.0f : 6.0f);
    }
    runBlocks (state, rig, WeaverEngine::kNumBands * 10);
}
BENCHMARK (BM_121BellsOrder10)->Apply (kernelArgs);

// Every band's gain moves each 128-sample sub-block, as the processor's smoothers drive it, so
// every band is redesigned once per sub-block.
static void BM_AllBandsAutomated (benchmark::State& state)
{
    if (! useKernel (state, 0))
        return;
    Rig rig;
    auto& e = *rig.engine;
    int tick = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            std::copy (rig.source[c].begin(), rig.source[c].end(), rig.work[c].begin());
        for (int start = 0; start < kBlock; start += 128)
        {
            ++tick;
            for (int b = 0; b < WeaverEngine::kNumBands; ++b)
                e.setBandGain (b, 6.0f + 0.01f * (float) ((tick + b) % 200));
            float* channels[] = { rig.work[0].data() + start, rig.work[1].data() + start };
            juce::dsp::AudioBlock<float> block (channels, 2, 128);
            e.process (block);
        }
        benchmark::DoNotOptimize (rig.work[0].data());
    }
    report (state);
}
BENCHMARK (BM_AllBandsAutomated)->Apply (kernelArgs);

// A few first-order bells (first argument), where the pipeline has little to overlap.
static void BM_FewBells (benchmark::State& state)
{
    if (! useKernel (state, 1))
        return;
    Rig rig;
    const int count = (int) state.range (0);
    for (int i = 0; i < count; ++i)
        rig.engine->setBandGain (30 + 10 * i, (i % 2) ? -6.0f : 6.0f);
    runBlocks (state, rig, count);
}
BENCHMARK (BM_FewBells)->ArgNames ({ "bells", "kernel" })->ArgsProduct ({ { 1, 2, 3 }, { 0, 1, 2, 3 } });
