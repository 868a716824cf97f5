// The band panels' 33 ms refresh with all 121 bands shaped (software renderer): a refresh where
// nothing changed, one where every band's gain changed, a rebuild from no rows to 121, and a
// paint of the band list and of the console strip at the editor's panel size.

#include "plugin/SettingsWriter.h"
#include "editor/panels/BandPanels.h"
#include "plugin/LucentWeaverProcessor.h"
#include "style/WeaverLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
struct Gui
{
    Gui() { setenv ("WRENEQ_NO_GL", "1", 1); }
    juce::ScopedJuceInitialiser_GUI juce;
};

// A processor with every band shaped, and a panel wired to it as the editor wires it.
template <typename Panel>
struct Fixture : BandPanelHost
{
    Fixture()
    {
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            engine().setBandGain (b, b % 2 == 0 ? 3.0f : -2.0f);

        panel.setLookAndFeel (&lookAndFeel);
        panel.context.lookAndFeel = &lookAndFeel;
        panel.context.params = &params;
        panel.context.host = this;
        panel.setBounds (0, 0, 504, 185);
        panel.setVisible (true);
        panel.refreshNow();
    }

    ~Fixture() override { panel.setLookAndFeel (nullptr); }

    void selectBand (int) override {}
    int selectedBand() const override { return 60; }
    void bandEdited (int) override {}
    int moveBand (int from, int) override { return from; }

    WeaverEngine& engine() { return processor.displayEngine; }

    void setAllGains (float offset)
    {
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            engine().setBandGain (b, (b % 2 == 0 ? 3.0f : -2.0f) + offset);
    }

    Gui gui;
    LucentWeaverProcessor processor;
    SettingsWriter& params = processor.settings;
    WeaverLookAndFeel lookAndFeel;
    Panel panel;
};

template <typename Panel>
void BM_RefreshUnchanged (benchmark::State& state)
{
    Fixture<Panel> f;

    for (auto _ : state)
        f.panel.refreshNow();
}
BENCHMARK_TEMPLATE (BM_RefreshUnchanged, BandListView)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_RefreshUnchanged, BandStripView)->Unit (benchmark::kMicrosecond);

// Every row's values changed (automation of all bands); the engine writes are not timed.
template <typename Panel>
void BM_RefreshAllChanged (benchmark::State& state)
{
    Fixture<Panel> f;
    auto flip = false;

    for (auto _ : state)
    {
        state.PauseTiming();
        flip = ! flip;
        f.setAllGains (flip ? 0.5f : 0.0f);
        state.ResumeTiming();
        f.panel.refreshNow();
    }
}
BENCHMARK_TEMPLATE (BM_RefreshAllChanged, BandListView)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_RefreshAllChanged, BandStripView)->Unit (benchmark::kMicrosecond);

// From an empty list to 121 rows (the first refresh after loading a busy preset).
template <typename Panel>
void BM_RebuildFromEmpty (benchmark::State& state)
{
    Fixture<Panel> f;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            f.engine().setBandGain (b, 0.0f);
        f.panel.refreshNow();
        f.setAllGains (0.0f);
        state.ResumeTiming();
        f.panel.refreshNow();
    }
}
BENCHMARK_TEMPLATE (BM_RebuildFromEmpty, BandListView)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_RebuildFromEmpty, BandStripView)->Unit (benchmark::kMicrosecond);

// range(0): scale in percent.
template <typename Panel>
void BM_PaintPanel (benchmark::State& state)
{
    Fixture<Panel> f;
    const auto scale = (float) state.range (0) / 100.0f;

    for (auto _ : state)
    {
        auto image = f.panel.createComponentSnapshot (f.panel.getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK_TEMPLATE (BM_PaintPanel, BandListView)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_PaintPanel, BandStripView)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
} // namespace
