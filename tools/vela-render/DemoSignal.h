#pragma once

#include "tools/vela-render/SignalSource.h"

// The built-in test signal used when no input file is given: stereo pink noise (decorrelated
// channels, about -18 dBFS RMS), then a slow logarithmic sine sweep from 20 Hz to 20 kHz at
// -12 dBFS, with 10 ms fades at each joint so that no click reaches the equaliser.
class DemoSignal final : public SignalSource
{
public:
    static constexpr double kNoiseSeconds = 4.0;
    static constexpr double kSweepSeconds = 8.0;
    static constexpr int kNumChannels = 2;

    // Number of samples the demo lasts at a sample rate.
    static juce::int64 lengthAt (double sampleRate);

    explicit DemoSignal (double sampleRate);

    int getNumChannels() const override { return kNumChannels; }
    double getSampleRate() const override { return sampleRate; }
    juce::int64 getLengthInSamples() const override { return noiseLength + sweepLength; }
    void read (juce::AudioBuffer<float>& dest, int numSamples) override;

private:
    float nextPink (int channel);
    float sample (juce::int64 n, int channel);
    float fade (juce::int64 n, juce::int64 start, juce::int64 length) const;

    double sampleRate;
    juce::int64 noiseLength, sweepLength, fadeLength;
    juce::int64 position = 0;

    // White noise through a sum of one-pole low-passes: a -3 dB/octave slope within about
    // 0.05 dB over the audio band.
    struct PinkState
    {
        juce::Random random;
        float b[7] {};
    };
    PinkState pink[kNumChannels];
};
