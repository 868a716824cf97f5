/*
 * Shared test support: finds and loads the built bundle, round-trips WAV files, and runs
 * vela-render or vela-snap as child processes. A global test environment creates the JUCE GUI
 * initialiser once for the whole run. At teardown it deletes this process's scratch tree. Child
 * runs capture only one output stream. Their timeouts are stretched under sanitizers.
 */
#include "tests/host/HostTestSupport.h"

#ifndef VELA_SNAP_PATH
 // Left empty when no snap tool path is given, which makes hasSnapTool() false.
 #define VELA_SNAP_PATH ""
#endif

#include "tools/vela-render/FloatWavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

namespace
{
// Per process, so that test runs in several build trees at once do not share files.
juce::File scratchRoot()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vela_host_tests_" + juce::String ((int) getpid()));
}

class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }

    void TearDown() override
    {
        scratchRoot().deleteRecursively();
        initialiser.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

// Registered during static initialisation, so SetUp runs before any test; gtest owns the
// environment object.
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);

// Tools built with a sanitizer run several times slower: their time limits grow to match, so a
// limit still catches a hang rather than the instrumentation.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kTimeScale = 5;
#else
constexpr int kTimeScale = 1;
#endif

juce::String runCapturing (const juce::StringArray& command, int streams, int timeoutMs, int& exitCode, bool& timedOut)
{
    juce::ChildProcess process;
    // Scaled before any use, so a 2000 ms limit becomes 10000 ms under a sanitizer; 0 stays 0 and
    // means no limit.
    timeoutMs *= kTimeScale;

    if (! process.start (command, streams))
        return "could not start " + command[0];

    if (timeoutMs > 0)
    {
        if (! process.waitForProcessToFinish (timeoutMs))
        {
            timedOut = true;
            process.kill();
        }

        // Read once, now: JUCE reports a child it has already reaped as having exited with 0.
        exitCode = (int) process.getExitCode();
        return process.readAllProcessOutput();
    }

    // With no limit, output is read before waiting, so a child that writes more than a pipe holds
    // is not left blocked. The wait afterwards gives up after 60 s.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    exitCode = (int) process.getExitCode();
    return output;
}
} // namespace

namespace hosttest
{
juce::File builtBundle()
{
    return HostedPlugin::resolvePath (VELA_TEST_BUNDLE_PATH);
}

juce::File renderTool()
{
    return juce::File (VELA_RENDER_PATH);
}

std::unique_ptr<HostedPlugin> loadBuiltPlugin()
{
    juce::String error;
    auto plugin = HostedPlugin::loadBundle (builtBundle(), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::File scratchFolder()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named after the running test's suite and name, for example HostState_Foo. It can only be
    // asked for while a test runs, since it reads those names. Deleting and recreating it means
    // each call starts empty.
    auto folder = scratchRoot().getChildFile (juce::String (test->test_suite_name()) + "_" + test->name());
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    juce::String error;
    auto wav = FloatWavFile::create (file, rate, buffer.getNumChannels(), error);
    ASSERT_NE (wav, nullptr) << error;
    ASSERT_TRUE (wav->getWriter().writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    ASSERT_TRUE (wav->commit().wasOk());
}

juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    juce::AudioBuffer<float> audio;
    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads the whole file from its start into every channel of the buffer.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }
    return audio;
}

namespace
{
ToolRun runCommand (const juce::String& tool, const juce::StringArray& args, Stream stream, int timeoutMs)
{
    juce::StringArray command (tool);
    command.addArray (args);

    ToolRun run;
    // Only the chosen stream is captured; the other is not read.
    run.output = runCapturing (command,
                               stream == Stream::StdErr ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut,
                               timeoutMs, run.exitCode, run.timedOut);
    return run;
}
} // namespace

ToolRun runTool (const juce::StringArray& args, Stream stream, int timeoutMs)
{
    return runCommand (renderTool().getFullPathName(), args, stream, timeoutMs);
}

bool hasSnapTool()
{
    return juce::String (VELA_SNAP_PATH).isNotEmpty();
}

ToolRun runSnap (const juce::StringArray& args, Stream stream, int timeoutMs)
{
    return runCommand (VELA_SNAP_PATH, args, stream, timeoutMs);
}
} // namespace hosttest
