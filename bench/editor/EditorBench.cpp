// Editor open and close, and a full paint at 1x and 2x with cold and warm caches (software
// renderer). Budgets: open within 150 ms.

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "plugin/LucentWeaverProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Software painting, and JUCE's GUI for the length of one benchmark (shut down before exit).
struct Gui
{
    Gui() { setenv ("WRENEQ_NO_GL", "1", 1); }
    juce::ScopedJuceInitialiser_GUI juce;
};

void BM_EditorOpenClose (benchmark::State& state)
{
    Gui gui;
    LucentWeaverProcessor processor;

    for (auto _ : state)
    {
        auto editor = std::make_unique<LucentWeaverEditor> (processor);
        benchmark::DoNotOptimize (editor.get());
        editor.reset();
    }
}
BENCHMARK (BM_EditorOpenClose)->Unit (benchmark::kMillisecond);

// Opened in a window on the X display and painted once, as a host shows it; needs DISPLAY.
void BM_EditorOpenCloseOnScreen (benchmark::State& state)
{
    if (const auto* d = std::getenv ("DISPLAY"); d == nullptr || *d == 0)
    {
        state.SkipWithError ("no X display");
        return;
    }

    Gui gui;
    LucentWeaverProcessor processor;

    for (auto _ : state)
    {
        auto editor = std::make_unique<LucentWeaverEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);

        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();

        editor.reset();
    }
}
BENCHMARK (BM_EditorOpenCloseOnScreen)->Unit (benchmark::kMillisecond);

// range(0): scale in percent; range(1): 1 = caches dropped before every paint.
void BM_EditorFullPaint (benchmark::State& state)
{
    Gui gui;
    LucentWeaverProcessor processor;
    LucentWeaverEditor editor (processor);
    const auto scale = (float) state.range (0) / 100.0f;
    const auto cold = state.range (1) != 0;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);

    for (auto _ : state)
    {
        if (cold)
            EditorTestAccess (editor).invalidateCaches();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_EditorFullPaint)
    ->ArgNames ({ "scale%", "cold" })
    ->Args ({ 100, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 200, 0 })
    ->Args ({ 200, 1 })
    ->Unit (benchmark::kMillisecond);
} // namespace
