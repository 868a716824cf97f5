// Cost of one host state load (setStateInformation) and one save, the way a host restores a
// session or a validator switches programs: a full block with every band moved, and a block
// that names only a few parameters (the rest take their defaults).
#include <benchmark/benchmark.h>

#include "plugin/LucentWeaverProcessor.h"

namespace
{
juce::MemoryBlock fullStateBlock (LucentWeaverProcessor& processor)
{
    juce::Random rng (7);
    for (auto* param : processor.getParameters())
        param->setValueNotifyingHost (rng.nextFloat());
    processor.apvts.state.setProperty ("bandChannel", juce::String::repeatedString ("1", 121), nullptr);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock sparseStateBlock()
{
    juce::XmlElement root ("PARAMETERS");
    for (int band = 0; band < 121; band += 20)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", "band" + juce::String (band));
        child->setAttribute ("value", 3.0);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Alternates between two blocks so that every load really changes parameters.
void loadAlternately (benchmark::State& state, const juce::MemoryBlock& a, const juce::MemoryBlock& b,
                      LucentWeaverProcessor& processor)
{
    bool first = true;
    for (auto _ : state)
    {
        const auto& block = first ? a : b;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        first = ! first;
        benchmark::ClobberMemory();
    }
}
} // namespace

static void BM_StateLoadFull (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    juce::MemoryBlock defaults;
    processor.getStateInformation (defaults);
    const auto full = fullStateBlock (processor);
    loadAlternately (state, full, defaults, processor);
}
BENCHMARK (BM_StateLoadFull)->Unit (benchmark::kMicrosecond);

static void BM_StateLoadSparse (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    juce::MemoryBlock defaults;
    processor.getStateInformation (defaults);
    loadAlternately (state, sparseStateBlock(), defaults, processor);
}
BENCHMARK (BM_StateLoadSparse)->Unit (benchmark::kMicrosecond);

static void BM_StateSave (benchmark::State& state)
{
    LucentWeaverProcessor processor;
    fullStateBlock (processor);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (BM_StateSave)->Unit (benchmark::kMicrosecond);
