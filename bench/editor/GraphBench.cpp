// The graph's frames on the software renderer at 1x and 2x: an idle frame (only the spectrum
// moves), a drag frame with 121 shaped bands, and a rebuild of the response cache and the images
// with 20 shaped bands (what a scale change costs). Budgets: idle 4 ms at 1x; drag 8 ms at 1x,
// 16 ms at 2x.

#include "editor/EditorLayout.h"
#include "editor/graph/EQGraph.h"
#include "engine/SpectrumAnalyzer.h"
#include "style/VelaPalette.h"
#include "style/VelaStyleResources.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct GraphRig
{
    explicit GraphRig (float scaleToUse) : scale (scaleToUse)
    {
        engine.prepare ({ 48000.0, 512, 2 });
        analyzer.reset (48000.0);
        image = juce::Image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);

        context.block = { 48, 53, 1184, 445 };
        context.area = EditorLayout::graphAreaFor (false, 1280, 720);
        context.accent = juce::Colour (VelaPalette::accent);
        context.engine = &engine;
        context.analyzer = &analyzer;
        context.bandGlow = &glow;
        context.stripSlotBands = { 17, 33, 50, 65, 84, 103 };
        context.focusedBand = 53;
        context.spectrumIdle = false;
    }

    void shape (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto band = count >= 121 ? i : 3 + i * 6;
            const auto gain = (i % 2 == 0 ? 1.0f : -1.0f) * (2.0f + (float) (i % 5));
            engine.setBandGain (band, gain);
            context.bandGains[(size_t) band] = gain;
        }
    }

    void feedAudio()
    {
        for (auto& s : noise)
            s = random.nextFloat() - 0.5f;

        analyzer.pushSamples (noise.data(), (int) noise.size());
        context.spectrumIdle = ! analyzer.update();

        if (! context.spectrumIdle)
            ++context.spectrumFrameCounter;
    }

    void paint()
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (context.area.getSmallestIntegerContainer());
        context.nowMs += 16.7;
        graph.paint (g, context);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    // In the editor its look and feel keeps the typefaces loaded; without a holder every label
    // would load them again and the frame would measure font loading.
    juce::SharedResourcePointer<VelaStyleResources> style;
    float scale;
    WeaverEngine engine { false, true };
    SpectrumAnalyzer analyzer;
    std::array<float, 121> glow {};
    GraphPaintContext context;
    EQGraph graph;
    juce::Image image;
    std::vector<float> noise = std::vector<float> (800);
    juce::Random random { 11 };
};

float scaleOf (const benchmark::State& state) { return (float) state.range (0) / 100.0f; }

void BM_GraphIdleSpectrumFrame (benchmark::State& state)
{
    GraphRig rig (scaleOf (state));
    rig.shape (5);
    rig.feedAudio();
    rig.paint();
    rig.paint();

    for (auto _ : state)
    {
        rig.feedAudio();
        rig.paint();
    }
}
BENCHMARK (BM_GraphIdleSpectrumFrame)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

void BM_GraphDragFrame121Bands (benchmark::State& state)
{
    GraphRig rig (scaleOf (state));
    rig.shape (121);
    rig.context.dragBand = rig.context.focusedBand = 60;
    rig.context.dragOriginBand = 60;
    rig.context.interacting = true;
    rig.context.guiScale = rig.scale;
    rig.paint();
    auto up = false;

    for (auto _ : state)
    {
        up = ! up;
        rig.engine.setBandGain (60, up ? 6.0f : 5.0f);
        rig.context.bandGains[60] = up ? 6.0f : 5.0f;
        rig.feedAudio();
        rig.paint();
    }
}
BENCHMARK (BM_GraphDragFrame121Bands)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

void BM_GraphCacheRebuild20Bands (benchmark::State& state)
{
    GraphRig rig (scaleOf (state));
    rig.shape (20);
    rig.paint();

    for (auto _ : state)
    {
        rig.graph.responseCache.valid = false;
        rig.graph.invalidateImages();
        rig.paint();
    }
}
BENCHMARK (BM_GraphCacheRebuild20Bands)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

// The cache alone, without drawing.
void BM_GraphResponseCacheRefresh20Bands (benchmark::State& state)
{
    GraphRig rig (1.0f);
    rig.shape (20);

    for (auto _ : state)
    {
        rig.graph.responseCache.valid = false;
        benchmark::DoNotOptimize (rig.graph.responseCache.refresh (rig.context.area.getWidth(), { rig.engine, -1, nullptr }));
    }
}
BENCHMARK (BM_GraphResponseCacheRefresh20Bands)->Unit (benchmark::kMillisecond);
} // namespace
