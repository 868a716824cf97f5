/*
 * Generates the demo signal sample by sample: per-channel pink noise from a seeded random source
 * through a filter, then an exponential sine sweep, each faded at both ends, then silence. read
 * advances one shared position and asks sample for every destination channel, so reads must run in
 * order, and each channel's pink state advances once per frame.
 */
#include "tools/vela-render/DemoSignal.h"

#include <cmath>

namespace
{
constexpr double kSweepStartHz = 20.0;
constexpr double kSweepEndHz = 20000.0;
constexpr float kSweepAmplitude = 0.25f; // -12 dBFS
constexpr float kPinkGain = 0.07f;       // brings the filter's output to about -18 dBFS RMS
constexpr double kFadeSeconds = 0.01;
} // namespace

juce::int64 DemoSignal::lengthAt (double rate)
{
    // Each part is rounded on its own, as the constructor does, so this matches
    // getLengthInSamples: at 44100 Hz, 176400 + 352800 = 529200.
    return (juce::int64) std::llround (kNoiseSeconds * rate) + (juce::int64) std::llround (kSweepSeconds * rate);
}

DemoSignal::DemoSignal (double rate)
    : sampleRate (rate),
      noiseLength ((juce::int64) std::llround (kNoiseSeconds * rate)),
      sweepLength ((juce::int64) std::llround (kSweepSeconds * rate)),
      fadeLength (std::max<juce::int64> (1, (juce::int64) std::llround (kFadeSeconds * rate)))
{
    // Fixed seeds: the demo renders identically every time.
    for (int c = 0; c < kNumChannels; ++c)
        pink[c].random.setSeed (0x5eed + c);
}

float DemoSignal::nextPink (int channel)
{
    auto& s = pink[channel];
    const auto white = s.random.nextFloat() * 2.0f - 1.0f;
    s.b[0] = 0.99886f * s.b[0] + white * 0.0555179f;
    s.b[1] = 0.99332f * s.b[1] + white * 0.0750759f;
    s.b[2] = 0.96900f * s.b[2] + white * 0.1538520f;
    s.b[3] = 0.86650f * s.b[3] + white * 0.3104856f;
    s.b[4] = 0.55000f * s.b[4] + white * 0.5329522f;
    s.b[5] = -0.7616f * s.b[5] - white * 0.0168980f;
    const auto out = s.b[0] + s.b[1] + s.b[2] + s.b[3] + s.b[4] + s.b[5] + s.b[6] + white * 0.5362f;
    // Set after the sum, so this term reaches the output one sample later.
    s.b[6] = white * 0.115926f;
    return out * kPinkGain;
}

float DemoSignal::fade (juce::int64 n, juce::int64 start, juce::int64 length) const
{
    const auto fromStart = n - start;
    const auto toEnd = start + length - 1 - n;
    const auto edge = std::min (fromStart, toEnd);
    // Distance to the nearer end of the section: the first and last samples get 0, rising linearly
    // to 1 after fadeLength samples.
    return edge >= fadeLength ? 1.0f : (float) edge / (float) fadeLength;
}

float DemoSignal::sample (juce::int64 n, int channel)
{
    if (n < noiseLength)
        return nextPink (channel) * fade (n, 0, noiseLength);

    if (n < noiseLength + sweepLength)
    {
        // Exponential sweep: f(t) = f0 * (f1 / f0)^(t / T); phase is the integral of 2 pi f(t).
        const auto f1 = std::min (kSweepEndHz, 0.45 * sampleRate);
        const auto T = (double) sweepLength / sampleRate;
        const auto k = std::log (f1 / kSweepStartHz);
        const auto t = (double) (n - noiseLength) / sampleRate;
        const auto phase = 2.0 * juce::MathConstants<double>::pi * kSweepStartHz * T / k * (std::exp (t / T * k) - 1.0);
        return kSweepAmplitude * (float) std::sin (phase) * fade (n, noiseLength, sweepLength);
    }

    return 0.0f;
}

void DemoSignal::read (juce::AudioBuffer<float>& dest, int numSamples)
{
    for (int i = 0; i < numSamples; ++i, ++position)
        for (int c = 0; c < dest.getNumChannels(); ++c)
            dest.setSample (c, i, sample (position, c % kNumChannels));
}
