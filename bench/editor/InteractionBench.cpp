// One step of a drag on the graph as the user feels it: the pointer event (gain solved against the
// drawn curve, parameter and display-engine writes) plus the graph frame it causes, with all 121
// bands shaped, on the software renderer at 1x and 2x. Budget: 8 ms at 1x, 16 ms at 2x.

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "editor/graph/GraphGeometry.h"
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

juce::MouseEvent pointerEvent (juce::Component& c, juce::Point<float> p, juce::Point<float> downAt, bool buttonDown)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1,
                             p != downAt);
}

void BM_GraphDragStep121Bands (benchmark::State& state)
{
    Gui gui;
    LucentWeaverProcessor processor;
    auto& engine = processor.displayEngine;
    engine.prepare ({ 48000.0, 512, 2 });

    // Every band shaped, alternately up and down, so nothing is free and the curve is busy.
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        const auto gain = (b % 2 == 0 ? 1.0f : -1.0f) * (2.0f + (float) (b % 5));
        auto* p = processor.apvts.getParameter ("band" + juce::String (b));
        p->setValueNotifyingHost (p->convertTo0to1 (gain));
        engine.setBandGain (b, gain);
    }

    LucentWeaverEditor editor (processor);
    const auto scale = (float) state.range (0) / 100.0f;
    const auto area = EditorTestAccess (editor).graphArea();
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);

    const auto frame = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        editor.paintEntireComponent (g, true);
    };

    const auto band = 60;
    const juce::Point<float> start (GraphGeometry::freqToX (area, WeaverEngine::getBandTable()[band].frequency),
                                    GraphGeometry::levelToY (area, engine.getBandGain (band)));
    frame();
    editor.mouseDown (pointerEvent (editor, start, start, true));
    auto up = false;

    for (auto _ : state)
    {
        up = ! up;
        const auto p = start.translated (0.0f, up ? -30.0f : -10.0f);
        editor.mouseDrag (pointerEvent (editor, p, start, true));
        frame();
    }

    editor.mouseUp (pointerEvent (editor, start, start, false));
}
BENCHMARK (BM_GraphDragStep121Bands)->ArgName ("scale%")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
} // namespace
