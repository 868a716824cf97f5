#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Audio pulled block by block into the renderer, so long files never sit in memory whole.
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;
    virtual juce::int64 getLengthInSamples() const = 0;

    // Fills samples 0 .. numSamples - 1 of every channel of `dest` with the next samples;
    // past the end of the signal it writes silence.
    virtual void read (juce::AudioBuffer<float>& dest, int numSamples) = 0;
};
