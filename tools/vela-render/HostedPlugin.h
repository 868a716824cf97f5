#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One instance of the equaliser loaded from its VST3 bundle through JUCE's VST3 hosting.
//
// Everything here runs on the message thread (the thread that holds the
// juce::ScopedJuceInitialiser_GUI): VST3 wants instance creation, setup and state calls there,
// and rendering offline on the same thread keeps parameter edits and processing in order.
class HostedPlugin
{
public:
    // The installed bundle: ~/.vst3/VELA EQ Obsidian.vst3
    static juce::File getDefaultBundle();

    // Turns a user-given path into an absolute, normalised one ("~/" expanded, ".." resolved,
    // trailing slashes removed), relative paths taken from the working directory.
    static juce::File resolvePath (const juce::String& path);

    // Loads the bundle and creates an instance. Returns nullptr and sets `error` (one line)
    // if the bundle is missing, is not a VST3 bundle, or the instance cannot be created.
    static std::unique_ptr<HostedPlugin> loadBundle (const juce::File& bundle, juce::String& error);

    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }
    const juce::File& getBundle() const noexcept { return bundle; }

    // Every parameter the host sees, in the plug-in's order, then the wrapper's "Bypass".
    int getNumParameters() const;
    juce::AudioProcessorParameter* parameterAt (int index) const;

    // The parameter the VST3 wrapper adds for host bypass (flagged kIsBypass), or nullptr.
    juce::AudioProcessorParameter* getBypassParameter() const;

    // The numeric VST3 parameter ID the host API reports for `index` (0 if none).
    juce::uint32 getVst3ParamId (int index) const;

    // Looks a plug-in parameter up by its string ID through our own table, and checks that the
    // host's numeric ID at that index is the one the wrapper derives from the string ID.
    juce::AudioProcessorParameter* findParameter (const juce::String& id, juce::String& error) const;

    // Sets a parameter by string ID to a real (unnormalised) value; fails on an unknown ID or a
    // value outside the parameter's range.
    juce::Result setParameter (const juce::String& id, double realValue);

    // The real value of a plug-in parameter, from the host's normalised value.
    double getParameterRealValue (const juce::String& id) const;

    // Sets buses (mono or stereo in and out) and prepares, on the message thread like a DAW, for
    // offline rendering or, with realtime set, for playback by an audio thread.
    juce::Result prepareToRender (double sampleRate, int blockSize, int numChannels, bool realtime = false);
    void release();

    // The latency as the host knows it.
    int reportedLatency() const { return instance->getLatencySamples(); }

    // Runs the message loop until the host has taken in every latency change the plug-in
    // reported, or until the timeout. Without an editor the plug-in runs its own message thread
    // and its restart requests reach the host through this thread's message queue.
    void waitForLatencyUpdate (int timeoutMs = 2000);

    // The plug-in's own state block (what the plug-in's getStateInformation writes), without the
    // host-side wrapping: JUCE's host keeps the component state base64-encoded in an XML block,
    // and the VST3 wrapper appends its private data (the host bypass flag) to the plug-in's block.
    juce::MemoryBlock getPluginState() const;

    // Gives the plug-in a state block of its own format; the wrapper's private data is kept.
    void setPluginState (const juce::MemoryBlock& pluginState);

private:
    HostedPlugin (std::unique_ptr<juce::VST3PluginFormat>, std::unique_ptr<juce::AudioPluginInstance>,
                  const juce::PluginDescription&, const juce::File&);

    std::unique_ptr<juce::VST3PluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::File bundle;
    bool prepared = false;
};
