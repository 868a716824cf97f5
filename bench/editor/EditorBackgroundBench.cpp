// The editor's own painting on the software renderer: background, header and control frames,
// with the plate and title caches cold (rebuilt every paint, as after a resize or scale change)
// and warm (the usual repaint), plus the about card drawn over it. Argument: pixel scale 1 or 2.

#include "editor/EditorBackgroundPainter.h"
#include "editor/cards/OverlayCards.h"
#include "style/WeaverLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
struct PaintRig
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    WeaverLookAndFeel lookAndFeel;
    EditorBackgroundPainter painter;
    OverlayCards::AboutCardPainter aboutCard;
    juce::Image target;
    float scale;

    explicit PaintRig (float s)
        : target (juce::Image::ARGB, juce::roundToInt (1280 * s), juce::roundToInt (720 * s), true), scale (s)
    {
    }

    // clip: the repainted region in editor coordinates (empty: everything).
    void paint (juce::Rectangle<int> clip = {})
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        const EditorBackgroundContext context { { 0, 0, 1280, 720 }, 720, false, { 620, 560, 40, 20 }, lookAndFeel };
        painter.paint (g, context, nullptr);
    }

    void paintAboutCard (juce::Rectangle<int> clip = {}, bool cached = false)
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        if (cached)
            aboutCard.paint (g, { 0, 0, 1280, 720 }, lookAndFeel);
        else
            OverlayCards::paintAboutCard (g, { 0, 0, 1280, 720 }, lookAndFeel);
    }
};

void BM_BackgroundPaintCold (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    for (auto _ : state)
    {
        rig.painter.invalidate();
        rig.paint();
    }
}

void BM_BackgroundPaintWarm (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    rig.paint();
    for (auto _ : state)
        rig.paint();
}

// What a graph-only repaint (every frame while the spectrum moves) costs beneath the graph.
void BM_BackgroundUnderGraphWarm (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    rig.paint();
    const auto graph = EditorBackgroundLayout::compute ({ 0, 0, 1280, 720 }, false, 720).graphBlock;
    for (auto _ : state)
        rig.paint (graph);
}

// The header strip alone (the editor timer's repaint).
void BM_BackgroundHeaderWarm (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    rig.paint();
    const auto header = EditorBackgroundLayout::compute ({ 0, 0, 1280, 720 }, false, 720).header;
    for (auto _ : state)
        rig.paint (header);
}

void BM_BackgroundPaintWithAboutCard (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    rig.paint();
    for (auto _ : state)
    {
        rig.paint();
        rig.paintAboutCard();
    }
}
// A graph-only repaint while the about card is open: background, then the card over it, drawn
// directly (second argument 0) or from its cache (1).
void BM_AboutCardOverGraph (benchmark::State& state)
{
    PaintRig rig ((float) state.range (0));
    rig.paint();
    const auto graph = EditorBackgroundLayout::compute ({ 0, 0, 1280, 720 }, false, 720).graphBlock;
    for (auto _ : state)
    {
        rig.paint (graph);
        rig.paintAboutCard (graph, state.range (1) != 0);
    }
}
} // namespace

BENCHMARK (BM_BackgroundPaintCold)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BackgroundPaintWarm)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AboutCardOverGraph)->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BackgroundUnderGraphWarm)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BackgroundHeaderWarm)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BackgroundPaintWithAboutCard)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
