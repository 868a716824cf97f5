#pragma once

#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Runs a signal through the hosted plug-in block by block, as fast as it goes, and writes the
// output. With latency compensation (the default) the plug-in's reported delay is removed: the
// first L output samples are dropped and L samples of silence are fed after the input, so the
// output lines up with the input and has its length.
class OfflineRenderer
{
public:
    struct Settings
    {
        int blockSize = 512;
        bool compensateLatency = true;
        // Called with the fraction done (0..1) about every percent, and once with 1 at the end.
        std::function<void (double)> progress;
    };

    struct Stats
    {
        juce::int64 samplesWritten = 0;
        int latencySamples = 0;
        double wallSeconds = 0.0;
    };

    // Prepares the plug-in at the source's sample rate with the source's channel count.
    static juce::Result render (HostedPlugin&, SignalSource&, juce::AudioFormatWriter&, const Settings&, Stats&);
};
