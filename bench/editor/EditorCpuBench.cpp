// What an open editor costs while the host plays: the process's CPU time (message thread, GL
// thread, the renderer's threads) over a fixed wall time with the editor on screen in a window,
// less the time of the thread that stands in for the host's audio thread. The host calls the
// plug-in in real time with silence (a stopped transport) or with pink noise (a playing track).
// Needs DISPLAY. Counters: editor_cpu_pct (of one core), graph_repaints_per_s.
//
// range(0): 0 software painting, 1 OpenGL as chosen on this display (software on a software
// rasteriser), 2 OpenGL kept whatever the driver, 3 no editor at all (what the plug-in's own
// threads cost besides the audio thread: the floor under the others); range(1): 0 silence,
// 1 pink noise; range(2): the editor's scale in percent.

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "plugin/LucentWeaverProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <thread>

namespace juce
{
// JUCE's own loop step (declared in no public header without modal loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec
         + usage.ru_stime.tv_usec * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + t.tv_nsec * 1.0e-9;
}

// The host's audio thread: 512-sample stereo blocks at 48 kHz, in real time.
class Host
{
public:
    Host (LucentWeaverProcessor& p, bool pink) : processor (p), noise (pink)
    {
        processor.prepareToPlay (48000.0, 512);
        thread = std::thread ([this] { run(); });
    }

    ~Host()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    double cpuSeconds() const { return cpu.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds (10667);
        while (running)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                float x = 0.0f;
                if (noise)
                {
                    // Paul Kellet's economy pink filter over white noise.
                    const auto white = random.nextFloat() * 2.0f - 1.0f;
                    b0 = 0.99765f * b0 + white * 0.0990460f;
                    b1 = 0.96300f * b1 + white * 0.2965164f;
                    b2 = 0.57000f * b2 + white * 1.0526913f;
                    x = 0.05f * (b0 + b1 + b2 + white * 0.1848f);
                }
                block.setSample (0, i, x);
                block.setSample (1, i, x);
            }
            processor.processBlock (block, midi);
            cpu.store (threadCpuSeconds());
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    LucentWeaverProcessor& processor;
    bool noise;
    std::atomic<bool> running { true };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

// The message loop as a host runs it: asleep until a message or a timer is due.
void runFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void BM_EditorCpu (benchmark::State& state)
{
    if (const auto* d = std::getenv ("DISPLAY"); d == nullptr || *d == 0)
    {
        state.SkipWithError ("no X display");
        return;
    }

    const auto path = state.range (0);
    if (path == 0)
        setenv ("WRENEQ_NO_GL", "1", 1);
    else
        unsetenv ("WRENEQ_NO_GL");
    if (path == 2)
        setenv ("WRENEQ_GL", "1", 1);
    else
        unsetenv ("WRENEQ_GL");

    juce::ScopedJuceInitialiser_GUI gui;
    LucentWeaverProcessor processor;
    Host host (processor, state.range (1) != 0);
    std::unique_ptr<LucentWeaverEditor> editor;
    // The window, as a plug-in wrapper holds the editor: a scaled editor is a transformed child
    // (a window that is itself transformed repaints more than it asks for).
    juce::Component window;
    if (path != 3)
    {
        // The tutorial opens by itself on a first run only; what is measured is the editor as
        // it is every day after.
        LucentWeaverEditor::Environment env;
        env.autoStartTutorial = false;
        editor = std::make_unique<LucentWeaverEditor> (processor, env);
        editor->setScaleFactor ((float) state.range (2) / 100.0f);
        window.addAndMakeVisible (*editor);
        window.setSize (editor->getBoundsInParent().getRight(), editor->getBoundsInParent().getBottom());
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    constexpr double kSettle = 3.0, kMeasure = 5.0;
    for (auto _ : state)
    {
        runFor (kSettle);
        const auto graphRepaints = [&] { return editor != nullptr ? EditorTestAccess (*editor).frameDriver().getGraphRepaintCount() : 0; };
        const auto repaints = graphRepaints();
        const auto process = processCpuSeconds(), audio = host.cpuSeconds();
        runFor (kMeasure);
        const auto editorCpu = (processCpuSeconds() - process) - (host.cpuSeconds() - audio);
        state.counters["editor_cpu_pct"] = 100.0 * editorCpu / kMeasure;
        state.counters["graph_repaints_per_s"] = (graphRepaints() - repaints) / kMeasure;
        state.counters["opengl"] = editor != nullptr && EditorTestAccess (*editor).isUsingOpenGL() ? 1.0 : 0.0;
    }

    editor.reset();
    unsetenv ("WRENEQ_NO_GL");
    unsetenv ("WRENEQ_GL");
}
BENCHMARK (BM_EditorCpu)
    ->ArgNames ({ "path", "pink", "scale%" })
    ->ArgsProduct ({ { 3, 0, 1, 2 }, { 0, 1 }, { 100 } })
    ->Args ({ 0, 1, 200 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond);
} // namespace
