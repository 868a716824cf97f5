#pragma once

#include "tools/vela-render/HostedPlugin.h"

#include <gtest/gtest.h>

#include <memory>

// Shared by the end-to-end tests: the bundle built in this tree, loading it, and running the
// built vela-render as a subprocess. A global test environment holds the JUCE message thread
// (this thread) for every test.
namespace hosttest
{
juce::File builtBundle();
juce::File renderTool();

// Loads a fresh instance of the built bundle; fails the test (and returns nullptr) if it cannot.
std::unique_ptr<HostedPlugin> loadBuiltPlugin();

// A scratch folder, emptied for each test that asks for it.
juce::File scratchFolder();

// A 32-bit float WAV written through the tool's own writer (fails the test if it cannot be), and
// any WAV or AIFF read back whole (empty when it cannot be read).
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate);
juce::AudioBuffer<float> readAudio (const juce::File& file);

struct ToolRun
{
    int exitCode = -1;
    juce::String output; // what the tool wrote on the stream asked for
    bool timedOut = false;
};

enum class Stream { StdErr, StdOut };

// Runs vela-render with the arguments and collects its exit code and one of its output streams
// (JUCE's ChildProcess can only merge the two). With a timeout, a run still going after it is
// killed and marked as timed out; its output must then be small enough to sit in the pipe.
ToolRun runTool (const juce::StringArray& args, Stream = Stream::StdErr, int timeoutMs = 0);

// vela-snap the same way; hasSnapTool() is false when it is not built.
bool hasSnapTool();
ToolRun runSnap (const juce::StringArray& args, Stream = Stream::StdErr, int timeoutMs = 0);
} // namespace hosttest
