#pragma once

#include "tools/vela-render/AudioOutputFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Runs a signal through the hosted plug-in block by block, as fast as it goes, as an offline
// render (the plug-in is told so, and then plays the same output on every run), and writes the
// output. The input is followed by silence for the tail, so the output runs until the sound has
// died away. With latency compensation (the default) the plug-in's reported delay is removed:
// the first L output samples are dropped and L more samples of silence are fed, so the output
// lines up with the input; without it the output keeps the delay and is L samples longer.
// Nothing the plug-in plays is cut off either way.
class OfflineRenderer
{
public:
    struct Settings
    {
        int blockSize = 512;
        bool compensateLatency = true;
        double tailSeconds = -1.0;   // < 0: the tail the plug-in reports once prepared
        // Called with the fraction done (0..1) about every percent, and once with 1 at the end.
        std::function<void (double)> progress;
    };

    struct Stats
    {
        juce::int64 samplesWritten = 0;
        juce::int64 tailSamples = 0;
        int latencySamples = 0;
        double wallSeconds = 0.0;
    };

    // Prepares the plug-in at the source's sample rate with the source's channel count.
    // The output's length is announced to it before the first sample.
    static juce::Result render (HostedPlugin&, SignalSource&, AudioOutputFile& output, const Settings&, Stats&);
};
