// vela-render: hosts the built VST3 bundle and renders audio through it (see --help).

#include "tools/vela-render/CommandLine.h"
#include "tools/vela-render/DemoSignal.h"
#include "tools/vela-render/EditorSession.h"
#include "tools/vela-render/AudioOutputFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/MatchCommand.h"
#include "tools/vela-render/ResonancesCommand.h"
#include "tools/vela-render/OfflineRenderer.h"
#include "tools/vela-render/PlotCommand.h"
#include "tools/vela-render/PluginInfoReport.h"
#include "tools/vela-render/PluginSettings.h"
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

using CommandLine::fail;

namespace
{
// Rate for the demo signal and for the info report when no sample rate is given.
constexpr double kDemoSampleRate = 48000.0;
// Automatic progress appears only for inputs longer than 20 seconds.
constexpr double kProgressMinSeconds = 20.0;


void warn (const juce::String& message)
{
    // Line breaks become two spaces so that every warning stays one line on standard error.
    std::cerr << "vela-render: warning: " << message.replaceCharacters ("\r\n", "  ") << std::endl;
}

// One render: where from (empty: the demo) and where to.
struct RenderJob
{
    // Empty means the built-in demo signal rather than a file.
    juce::String inputPath;
    juce::File output;
};

// Opens an input file (or the demo), resampled when --rate asks for another rate.
std::unique_ptr<SignalSource> openSource (const RenderOptions& options, const juce::String& inputPath, juce::String& error)
{
    // The demo is generated at the requested rate directly, so it never goes through
    // ResampledSource.
    if (inputPath.isEmpty())
        return std::make_unique<DemoSignal> (options.sampleRate > 0.0 ? options.sampleRate : kDemoSampleRate);

    juce::String warning;
    // open fills error when it returns null; warning is set only for a cut-short file opened with
    // allowShortInput.
    auto file = WavFileSource::open (HostedPlugin::resolvePath (inputPath), options.allowShortInput, error, warning);

    if (file == nullptr)
        return {};

    // The cut-short warning is printed unless progress is set to Never.
    if (warning.isNotEmpty() && options.progress != RenderOptions::Progress::Never)
        warn (warning);

    // Checked after opening, because the channel count is known only once a reader exists; three
    // or more channels fails this input.
    if (file->getNumChannels() > 2)
    {
        error = "only mono and stereo inputs are supported (" + inputPath + " has " + juce::String (file->getNumChannels())
              + " channels)";
        return {};
    }

    // Resamples only when a rate was asked for and differs, e.g. a 44.1 kHz file with a rate of
    // 48000; a matching rate returns the file as it is.
    if (options.sampleRate > 0.0 && options.sampleRate != file->getSampleRate())
        return std::make_unique<ResampledSource> (std::move (file), options.sampleRate);
    return file;
}

// The renders -o asks for: one file, or one per input into a folder (same name, the format's
// extension). Fails on a folder that cannot be made or two inputs that would write one file.
juce::Result planJobs (const RenderOptions& options, std::vector<RenderJob>& jobs, AudioOutputFile::Format& format)
{
    // No inputs means one job from the demo, which a folder output names "demo".
    auto inputs = options.inputPaths;
    if (inputs.isEmpty())
        inputs.add ({});

    // A single output file plans exactly one job from inputs[0] and takes its format from the
    // output file's name.
    if (! options.outputIsFolder())
    {
        const auto output = HostedPlugin::resolvePath (options.outputPath);
        jobs.push_back ({ inputs[0], output });
        return AudioOutputFile::chooseFormat (output.getFullPathName(), options.outputBits, options.dither, format);
    }

    const auto folder = HostedPlugin::resolvePath (options.outputPath);
    // In folder mode there is no output name to go by, so the format comes from outputFormat,
    // "wav" when none was given.
    if (auto r = AudioOutputFile::chooseFormatByName (options.outputFormat.isNotEmpty() ? options.outputFormat : "wav",
                                                      options.outputBits, options.dither, format);
        r.failed())
        return r;

    // The folder is made while planning, before the plug-in loads, so an unusable path fails early
    // with status 2.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("cannot make the output folder " + folder.getFullPathName());

    for (const auto& input : inputs)
    {
        const auto name = input.isEmpty() ? juce::String ("demo") : HostedPlugin::resolvePath (input).getFileNameWithoutExtension();
        const auto output = folder.getChildFile (name + format.extension());

        // Linear scan over the jobs planned so far, e.g. a.wav and a.flac would both become a.wav
        // in the folder and fail here.
        for (const auto& job : jobs)
            if (job.output == output)
                return juce::Result::fail ("two inputs would write " + output.getFullPathName() + ": " + job.inputPath + " and " + input);

        jobs.push_back ({ input, output });
    }
    return juce::Result::ok();
}

// Renders one job through the prepared plug-in; one line on success (unless quiet), a warning
// when samples went beyond full scale.
juce::Result renderJob (HostedPlugin& plugin, const RenderOptions& options, std::unique_ptr<SignalSource> source,
                        const RenderJob& job, const AudioOutputFile::Format& format)
{
    juce::String error;
    // The output takes the source's rate and channel count, that is, the rate after any
    // resampling.
    auto output = AudioOutputFile::create (job.output, format, source->getSampleRate(), source->getNumChannels(), error);

    if (output == nullptr)
        return juce::Result::fail (error);

    OfflineRenderer::Settings settings;
    settings.blockSize = options.blockSize;
    settings.compensateLatency = options.compensateLatency;
    settings.tailSeconds = options.tailSeconds;

    const auto sampleRate = source->getSampleRate();
    const auto numChannels = source->getNumChannels();
    const auto seconds = (double) source->getLengthInSamples() / sampleRate;
    // Auto shows progress only when standard error is a terminal and the audio lasts over 20 s;
    // Always ignores both tests.
    const auto showProgress = options.progress == RenderOptions::Progress::Always
                           || (options.progress == RenderOptions::Progress::Auto && isatty (STDERR_FILENO)
                               && seconds > kProgressMinSeconds);

    if (showProgress)
    {
        const auto name = job.inputPath.isEmpty() ? juce::String ("demo") : job.inputPath;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        settings.progress = [seconds, name, start] (double fraction)
        {
            // Elapsed time is floored at 1 ms so the speed figure never divides by zero.
            const auto wall = std::max (1.0e-3, (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
            const auto speed = fraction * seconds / wall;
            // Remaining time extrapolates the pace so far: 25 % done after 10 s leaves 10 * 0.75 /
            // 0.25 = 30 s.
            const auto left = fraction > 0.0 ? wall * (1.0 - fraction) / fraction : 0.0;
            // The leading carriage return redraws the same line on each call; the newline comes
            // only once the fraction reaches 1.
            std::fprintf (stderr, "\r%s: %3d%% (%.1f of %.1f s, %.1fx real time, %.0f s left)  ", name.toRawUTF8(),
                          (int) (fraction * 100.0), fraction * seconds, seconds, speed, left);

            if (fraction >= 1.0)
                std::fputc ('\n', stderr);

            std::fflush (stderr);
        };
    }

    OfflineRenderer::Stats stats;
    const auto rendered = OfflineRenderer::render (plugin, *source, *output, settings, stats);

    if (rendered.failed())
        return rendered;

    source.reset(); // done reading: the output may replace the input
    // Over-count and peak are read before commit, which is the last use of output here.
    const auto over = output->getSamplesOverFullScale();
    // A silent output maps to -200 dB instead of minus infinity, so the message always has a
    // number.
    const auto peakDb = juce::Decibels::gainToDecibels (output->getPeak(), -200.0f);
    const auto committed = output->commit();

    if (committed.failed())
        return committed;

    // Never silent, not even with -q: a clipped master is worth a line.
    if (over > 0)
        warn (job.output.getFullPathName() + ": " + juce::String (over) + " samples beyond full scale (peak "
              + (peakDb >= 0.0f ? "+" : "") + juce::String (peakDb, 2) + " dBFS)"
              + (format.isFloat() ? ", kept in the float file" : ", clipped"));

    // The success line is suppressed only when progress is Never, unlike the clipping warning
    // above.
    if (options.progress != RenderOptions::Progress::Never)
        std::cout << "wrote " << job.output.getFullPathName() << ": " << stats.samplesWritten << " samples x "
                  << numChannels << " ch at " << sampleRate << " Hz, " << format.describe() << ", with a tail of "
                  << juce::String ((double) stats.tailSamples / sampleRate, 2) << " s; "
                  << (options.compensateLatency ? "latency of " : "latency not compensated, ") << stats.latencySamples
                  << (options.compensateLatency ? " samples compensated; " : " samples; ")
                  << juce::String (seconds, 2) << " s of audio in " << juce::String (stats.wallSeconds, 2) << " s ("
                  << juce::String (seconds / std::max (1.0e-6, stats.wallSeconds), 1) << "x real time)" << std::endl;
    return juce::Result::ok();
}

int run (const juce::StringArray& args)
{
    // Subcommands are dispatched on the first argument before render options are parsed, so each
    // one parses its own; with no arguments at all, args[0] is an empty string and the render path
    // runs.
    if (args[0] == "match")
        return MatchCommand::run (args);
    if (args[0] == "resonances")
        return ResonancesCommand::run (args);
    if (args[0] == "plot")
        return PlotCommand::run (args);

    RenderOptions options;
    const auto parsed = RenderOptions::parse (args, options);

    // Usage errors exit with status 2, as they do in the subcommands.
    if (parsed.failed())
        return fail (parsed.getErrorMessage(), 2);

    if (options.showHelp)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }

    // Listing presets needs no plug-in and exits before the bundle is loaded.
    if (options.listPresets)
    {
        const PresetLibrary library;

        for (const auto& e : library.getEntries())
            std::cout << e.name << "  [" << e.category << "]"
                      << (e.isFactory ? juce::String ("  factory") : "  " + e.file.getFullPathName()) << "\n";

        return 0;
    }

    // The info report and editor sessions render no audio, so only a render demands an output.
    const auto rendering = ! options.showInfo && options.editorCycles == 0;

    // A state to save with no -o is a valid request on its own: settings apply, the state is
    // written and no jobs are planned.
    if (rendering && options.outputPath.isEmpty() && options.saveStatePath.isEmpty())
        return fail ("no output file given (-o FILE); see --help", 2);

    std::vector<RenderJob> jobs;
    AudioOutputFile::Format format;
    // One input is opened before the plug-in loads, so a bad file fails fast; in a batch each
    // opens in its turn and a bad one is skipped.
    std::unique_ptr<SignalSource> source;

    if (rendering && options.outputPath.isNotEmpty())
    {
        if (const auto r = planJobs (options, jobs, format); r.failed())
            return fail (r.getErrorMessage(), 2);

        if (jobs.size() == 1)
        {
            juce::String error;
            source = openSource (options, jobs[0].inputPath, error);
            if (source == nullptr)
                return fail (error);
        }
    }

    PluginSettings settings;
    settings.statePath = options.statePath;
    settings.preset = options.preset;
    settings.parameterValues = options.parameterValues;

    // Settings are prepared before the bundle loads, so a bad state, preset or parameter value
    // fails without the cost of loading.
    if (const auto r = settings.prepare(); r.failed())
        return fail (r.getErrorMessage());

    // An explicit bundle path is resolved like every other path; otherwise HostedPlugin's default
    // bundle is loaded.
    const auto bundle = options.bundlePath.isNotEmpty() ? HostedPlugin::resolvePath (options.bundlePath)
                                                        : HostedPlugin::getDefaultBundle();
    juce::String error;
    auto plugin = HostedPlugin::loadBundle (bundle, error);

    if (plugin == nullptr)
        return fail (error);

    // The info report is made on the plug-in as loaded, before any state, preset or parameter
    // values are applied.
    if (options.showInfo)
    {
        std::cout << PluginInfoReport::create (*plugin, options.sampleRate > 0.0 ? options.sampleRate : kDemoSampleRate,
                                               options.blockSize);
        return 0;
    }

    if (const auto r = settings.applyTo (*plugin); r.failed())
        return fail (r.getErrorMessage());

    // With an editor session the state is the one the session leaves: what the pointer chose.
    const auto saveState = [&]() -> juce::Result
    {
        if (options.saveStatePath.isEmpty())
            return juce::Result::ok();
        return StateFile::write (HostedPlugin::resolvePath (options.saveStatePath), plugin->getPluginState());
    };

    // Without an editor session the state is saved right after settings apply, before anything
    // renders.
    if (options.editorCycles == 0)
        if (const auto r = saveState(); r.failed())
            return fail (r.getErrorMessage());

    // An editor session always ends the run here; rendering was false for it, so no jobs were
    // planned.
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

    // Reached with nothing to render when the run only had a state to save.
    if (jobs.empty())
        return 0;

    if (jobs.size() == 1)
    {
        // The source opened before the plug-in loaded is handed over here; renderJob releases it
        // once rendering is done.
        const auto r = renderJob (*plugin, options, std::move (source), jobs[0], format);
        return r.failed() ? fail (r.getErrorMessage()) : 0;
    }

    // In a batch every failure is reported and counted while the remaining inputs still render.
    int failed = 0;
    for (const auto& job : jobs)
    {
        juce::String error;
        auto input = openSource (options, job.inputPath, error);
        const auto r = input != nullptr ? renderJob (*plugin, options, std::move (input), job, format) : juce::Result::fail (error);

        if (r.failed())
        {
            ++failed;
            // fail is called here only for its error line; its exit status is not used until the
            // summary below.
            fail (job.inputPath + ": " + r.getErrorMessage() + " (skipped)");
        }
    }

    if (failed > 0)
        return fail (juce::String (failed) + " of " + juce::String ((int) jobs.size()) + " inputs failed; the others were written");
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Output piped into head and the like: a closed pipe ends writing, not the process.
    std::signal (SIGPIPE, SIG_IGN);
    // Keeps JUCE, including its message manager, initialised for the whole run, since the hosted
    // plug-in and its editor run within it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;

    // Arguments are decoded as UTF-8 from argv[1] on, so args[0] is the subcommand or the first
    // option.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Any exception escaping run becomes one error line through fail instead of ending the process
    // uncaught.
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
