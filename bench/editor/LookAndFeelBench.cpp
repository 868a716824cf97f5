// The look and feel's costly routines: the rack plate (per-pixel tint at device resolution) and
// the faceplate grain, which the background caches hold, and a knob, drawn on every knob repaint.
// Argument: pixel scale 1 or 2.

#include "style/WeaverLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    WeaverLookAndFeel lookAndFeel;
    juce::Image target;
    float scale;

    Rig (int width, int height, float s)
        : target (juce::Image::ARGB, juce::roundToInt ((float) width * s), juce::roundToInt ((float) height * s), true), scale (s)
    {
    }

    template <typename Painter>
    void paint (Painter&& painter)
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        painter (g);
    }
};

void BM_RackPlate (benchmark::State& state)
{
    Rig rig (48, 720, (float) state.range (0));
    const auto map = WeaverLookAndFeel::velaPlateMap(); // held, so the image cache keeps it decoded
    for (auto _ : state)
        rig.paint ([&] (juce::Graphics& g) { rig.lookAndFeel.paintVelaRackPlate (g, { 0.0f, 0.0f, 48.0f, 720.0f }, 1, map); });
}

void BM_Faceplate (benchmark::State& state)
{
    Rig rig (1184, 720, (float) state.range (0));
    for (auto _ : state)
        rig.paint ([&] (juce::Graphics& g) { rig.lookAndFeel.paintFaceplate (g, { 0.0f, 0.0f, 1184.0f, 720.0f }); });
}

void BM_Knob (benchmark::State& state)
{
    Rig rig (64, 64, (float) state.range (0));
    for (auto _ : state)
        rig.paint ([&] (juce::Graphics& g) { rig.lookAndFeel.drawVelaKnob (g, 0.0f, 0.0f, 64.0f, 64.0f, 0.6f, -2.4f, 2.4f); });
}
} // namespace

BENCHMARK (BM_RackPlate)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Faceplate)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Knob)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
