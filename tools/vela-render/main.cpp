// vela-render: hosts the built VST3 bundle and renders audio through it (see --help).

#include "tools/vela-render/DemoSignal.h"
#include "tools/vela-render/EditorSession.h"
#include "tools/vela-render/FloatWavFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/MatchCommand.h"
#include "tools/vela-render/ResonancesCommand.h"
#include "tools/vela-render/OfflineRenderer.h"
#include "tools/vela-render/PluginInfoReport.h"
#include "tools/vela-render/PresetApplier.h"
#include "tools/vela-render/PresetLibrary.h"
#include "tools/vela-render/RenderOptions.h"
#include "tools/vela-render/ResampledSource.h"
#include "tools/vela-render/StateFile.h"
#include "tools/vela-render/WavFileSource.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr double kDemoSampleRate = 48000.0;
constexpr double kProgressMinSeconds = 20.0;

// Every failure ends the run with exactly one line on stderr.
int fail (const juce::String& message, int code = 1)
{
    std::cerr << "vela-render: error: " << message.replaceCharacters ("\r\n", "  ") << std::endl;
    return code;
}

int run (const juce::StringArray& args)
{
    if (args[0] == "match")
        return MatchCommand::run (args);
    if (args[0] == "resonances")
        return ResonancesCommand::run (args);

    RenderOptions options;
    const auto parsed = RenderOptions::parse (args, options);

    if (parsed.failed())
        return fail (parsed.getErrorMessage(), 2);

    if (options.showHelp)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }

    if (options.listPresets)
    {
        const PresetLibrary library;

        for (const auto& e : library.getEntries())
            std::cout << e.name << "  [" << e.category << "]"
                      << (e.isFactory ? juce::String ("  factory") : "  " + e.file.getFullPathName()) << "\n";

        return 0;
    }

    const auto rendering = ! options.showInfo && options.editorCycles == 0;

    if (rendering && options.outputPath.isEmpty() && options.saveStatePath.isEmpty())
        return fail ("no output file given (-o FILE); see --help", 2);

    // Open the input before loading the plug-in, so a bad file fails fast.
    std::unique_ptr<SignalSource> source;

    if (rendering && options.outputPath.isNotEmpty())
    {
        if (options.inputPath.isNotEmpty())
        {
            juce::String error, warning;
            auto file = WavFileSource::open (HostedPlugin::resolvePath (options.inputPath), options.allowShortInput,
                                             error, warning);

            if (file == nullptr)
                return fail (error);

            if (warning.isNotEmpty() && options.progress != RenderOptions::Progress::Never)
                std::cerr << "vela-render: warning: " << warning << std::endl;

            if (file->getNumChannels() > 2)
                return fail ("only mono and stereo inputs are supported (input has "
                             + juce::String (file->getNumChannels()) + " channels)");

            if (options.sampleRate > 0.0 && options.sampleRate != file->getSampleRate())
                source = std::make_unique<ResampledSource> (std::move (file), options.sampleRate);
            else
                source = std::move (file);
        }
        else
        {
            source = std::make_unique<DemoSignal> (options.sampleRate > 0.0 ? options.sampleRate : kDemoSampleRate);
        }
    }

    juce::MemoryBlock stateToLoad;

    if (options.statePath.isNotEmpty())
    {
        const auto r = StateFile::read (HostedPlugin::resolvePath (options.statePath), stateToLoad);

        if (r.failed())
            return fail (r.getErrorMessage());
    }

    std::unique_ptr<juce::XmlElement> preset;
    juce::String presetName;

    if (options.preset.isNotEmpty())
    {
        const auto r = PresetLibrary().find (options.preset, preset, presetName);

        if (r.failed())
            return fail (r.getErrorMessage());
    }

    const auto bundle = options.bundlePath.isNotEmpty() ? HostedPlugin::resolvePath (options.bundlePath)
                                                        : HostedPlugin::getDefaultBundle();
    juce::String error;
    auto plugin = HostedPlugin::load (bundle, error);

    if (plugin == nullptr)
        return fail (error);

    if (options.showInfo)
    {
        std::cout << PluginInfoReport::create (*plugin, options.sampleRate > 0.0 ? options.sampleRate : kDemoSampleRate,
                                               options.blockSize);
        return 0;
    }

    if (! stateToLoad.isEmpty())
        plugin->setPluginState (stateToLoad);

    if (preset != nullptr)
    {
        const auto r = PresetApplier::applyToPlugin (*preset, presetName, *plugin);

        if (r.failed())
            return fail (r.getErrorMessage());
    }

    for (const auto& [id, value] : options.parameterValues)
    {
        const auto r = plugin->setParameter (id, value);

        if (r.failed())
            return fail (r.getErrorMessage());
    }

    // With an editor session the state is the one the session leaves: what the pointer chose.
    const auto saveState = [&]() -> juce::Result
    {
        if (options.saveStatePath.isEmpty())
            return juce::Result::ok();
        return StateFile::write (HostedPlugin::resolvePath (options.saveStatePath), plugin->getPluginState());
    };

    if (options.editorCycles == 0)
        if (const auto r = saveState(); r.failed())
            return fail (r.getErrorMessage());

    if (options.editorCycles > 0)
    {
        EditorSession::Settings session;
        session.cycles = options.editorCycles;

        if (options.editorSnapshot.isNotEmpty())
            session.snapshot = HostedPlugin::resolvePath (options.editorSnapshot);

        session.dragBand = options.editorDragBand;
        session.dragDb = options.editorDragDb;

        for (const auto& row : options.editorModeRows)
            session.modeRows.push_back (RenderOptions::modeMenuRows().indexOf (row));

        session.automation = options.editorAutomation;
        session.typeReadout = options.editorTypeReadout;
        session.typeText = options.editorTypeText;
        session.keys = options.editorKeys;
        session.findBand = options.editorFindBand;

        EditorSession::Report report;
        const auto r = EditorSession::run (*plugin, session, report);

        if (r.failed())
            return fail (r.getErrorMessage());

        if (const auto saved = saveState(); saved.failed())
            return fail (saved.getErrorMessage());

        if (options.progress != RenderOptions::Progress::Never)
            std::cout << "editor opened and closed " << report.opened << " times while " << report.audioBlocks
                      << " audio blocks played"
                      << (report.snapshotSize.isNotEmpty() ? "; snapshot " + report.snapshotSize + " written to "
                                                                 + session.snapshot.getFullPathName()
                                                           : juce::String())
                      << (report.dragResult.isNotEmpty() ? "; after the drag the host reads " + report.dragResult
                                                         : juce::String())
                      << (report.modeResult.isNotEmpty() ? "; after the mode menu the host reads " + report.modeResult
                                                         : juce::String())
                      << (report.typeResult.isNotEmpty() ? "; after typing the host reads " + report.typeResult : juce::String())
                      << (report.keysResult.isNotEmpty() ? "; after the keys the host reads " + report.keysResult : juce::String())
                      << (report.findResult.isNotEmpty() ? "; after the marker the host reads " + report.findResult : juce::String())
                      << std::endl;
        return 0;
    }

    if (source == nullptr)
        return 0;

    const auto outputFile = HostedPlugin::resolvePath (options.outputPath);
    auto output = FloatWavFile::create (outputFile, source->getSampleRate(), source->getNumChannels(), error);

    if (output == nullptr)
        return fail (error);

    OfflineRenderer::Settings settings;
    settings.blockSize = options.blockSize;
    settings.compensateLatency = options.compensateLatency;
    settings.tailSeconds = options.tailSeconds;

    const auto sampleRate = source->getSampleRate();
    const auto numChannels = source->getNumChannels();
    const auto seconds = (double) source->getLengthInSamples() / sampleRate;
    const auto showProgress = options.progress == RenderOptions::Progress::Always
                           || (options.progress == RenderOptions::Progress::Auto && isatty (STDERR_FILENO)
                               && seconds > kProgressMinSeconds);

    if (showProgress)
        settings.progress = [seconds] (double fraction)
        {
            std::fprintf (stderr, "\rrendering %3d%% (%.1f of %.1f s)", (int) (fraction * 100.0), fraction * seconds, seconds);

            if (fraction >= 1.0)
                std::fputc ('\n', stderr);

            std::fflush (stderr);
        };

    OfflineRenderer::Stats stats;
    const auto rendered = OfflineRenderer::render (*plugin, *source, *output, settings, stats);

    if (rendered.failed())
        return fail (rendered.getErrorMessage());

    source.reset(); // done reading: the output may replace the input
    const auto committed = output->commit();

    if (committed.failed())
        return fail (committed.getErrorMessage());

    if (options.progress != RenderOptions::Progress::Never)
        std::cout << "wrote " << outputFile.getFullPathName() << ": " << stats.samplesWritten << " samples x "
                  << numChannels << " ch at " << sampleRate << " Hz, 32-bit float, with a tail of "
                  << juce::String ((double) stats.tailSamples / sampleRate, 2) << " s; "
                  << (options.compensateLatency ? "latency of " : "latency not compensated, ") << stats.latencySamples
                  << (options.compensateLatency ? " samples compensated; " : " samples; ")
                  << juce::String (seconds, 2) << " s of audio in " << juce::String (stats.wallSeconds, 2) << " s ("
                  << juce::String (seconds / std::max (1.0e-6, stats.wallSeconds), 1) << "x real time)" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Output piped into head and the like: a closed pipe ends writing, not the process.
    std::signal (SIGPIPE, SIG_IGN);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const std::exception& e)
    {
        return fail (juce::String ("unexpected failure: ") + e.what());
    }
    catch (...)
    {
        return fail ("unexpected failure");
    }
}
