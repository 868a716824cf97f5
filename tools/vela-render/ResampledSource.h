#pragma once

#include "tools/vela-render/SignalSource.h"

#include <memory>
#include <vector>

// Another source at a different sample rate, through a windowed-sinc low-pass interpolator:
//
//   y[k] = sum_n x[n] * fc * s(fc * (k * Fin / Fout - n)),   s(u) = sinc(u) * kaiser(u / Z)
//
// with sinc(u) = sin(pi u) / (pi u), Z zero crossings each side and cutoff fc (a fraction of the
// input's Nyquist frequency) = 0.96 * min(1, Fout / Fin), so that downsampling does not alias.
// The kernel is symmetric, so output sample k lines up with input time k * Fin / Fout: no delay.
// The output lasts round(length * Fout / Fin) samples.
class ResampledSource final : public SignalSource
{
public:
    ResampledSource (std::unique_ptr<SignalSource> input, double outputSampleRate);

    int getNumChannels() const override { return input->getNumChannels(); }
    double getSampleRate() const override { return outputRate; }
    juce::int64 getLengthInSamples() const override { return outputLength; }
    void read (juce::AudioBuffer<float>& dest, int numSamples) override;

private:
    float kernel (double u) const; // s(u) from the table, linearly interpolated
    void ensureInputUpTo (juce::int64 lastIndex);
    void dropInputBefore (juce::int64 firstIndex);

    std::unique_ptr<SignalSource> input;
    double outputRate, step, cutoff, halfWidth;
    juce::int64 outputLength, position = 0;

    std::vector<float> table;
    std::vector<double> weights;

    // Input samples [bufferStart, bufferStart + buffer[0].size()), per channel.
    std::vector<std::vector<float>> buffer;
    juce::int64 bufferStart = 0;
    juce::AudioBuffer<float> chunk;
};
