// A graph frame (the repaint the frame driver asks for) with nothing, the Quick Start card or the
// tutorial over the graph, software renderer. The cards are drawn over every graph frame, so they
// count against the frame budgets (idle 4 ms at 1x; drag 8 ms at 1x, 16 ms at 2x).

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "editor/guidance/TutorialOverlay.h"
#include "plugin/LucentWeaverProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
struct Gui
{
    Gui() { setenv ("WRENEQ_NO_GL", "1", 1); }
    juce::ScopedJuceInitialiser_GUI juce;
};

// range(0): 0 nothing, 1 Quick Start card, 2 tutorial on its third step; range(1): scale in percent.
void BM_GraphFrameUnderGuidance (benchmark::State& state)
{
    Gui gui;
    LucentWeaverProcessor processor;
    LucentWeaverEditor::Environment env;
    env.autoStartTutorial = false;
    LucentWeaverEditor editor (processor, env);
    const auto scale = (float) state.range (1) / 100.0f;

    if (state.range (0) == 1)
        EditorTestAccess (editor).guidance().setQuickStartVisible (true);
    else if (state.range (0) == 2)
    {
        EditorTestAccess (editor).guidance().startTutorial();
        EditorTestAccess (editor).tutorial().nextStep();
        EditorTestAccess (editor).tutorial().nextStep();
    }

    juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);
    const auto graph = EditorTestAccess (editor).graphArea().getSmallestIntegerContainer();

    {
        juce::Graphics warm (image);
        warm.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (warm, true);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (graph);
        editor.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_GraphFrameUnderGuidance)
    ->ArgNames ({ "shown", "scale%" })
    ->Args ({ 0, 100 })
    ->Args ({ 1, 100 })
    ->Args ({ 2, 100 })
    ->Args ({ 0, 200 })
    ->Args ({ 1, 200 })
    ->Args ({ 2, 200 })
    ->Unit (benchmark::kMillisecond);
} // namespace
