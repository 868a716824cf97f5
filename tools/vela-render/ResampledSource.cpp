/*
 * Resamples a source by direct convolution with a tabulated, Kaiser-windowed sinc. The constructor
 * fills the table once. `read` then builds each output sample from the input samples within
 * halfWidth of its input time t = position * step. `ensureInputUpTo` appends fixed chunks to the
 * per-channel vectors until the last tap is buffered, and `dropInputBefore` trims the front. So
 * buffer and bufferStart describe one contiguous stretch of input. Per output sample the order
 * matters: ensure, weigh, sum, then drop, because the pointer into buffer assumes that stretch
 * already covers [first, last].
 */
#include "tools/vela-render/ResampledSource.h"

#include <cmath>

namespace
{
// Taps reach 64 zero crossings each side of t, measured in the kernel's own argument, so in input
// samples they span 64 / cutoff.
constexpr int kZeroCrossings = 64;
constexpr int kTableResolution = 512; // table points per zero crossing
constexpr double kKaiserBeta = 9.0;
// Cutoff sits at 96 % of the lower of the two Nyquist frequencies, e.g. 0.96 * 48000 / 96000 =
// 0.48 of the input's Nyquist when halving the rate.
constexpr double kCutoffMargin = 0.96;
// Input is pulled in blocks of 4096 frames, so ensureInputUpTo may buffer past what a tap needs.
constexpr int kChunk = 4096;

// Modified Bessel function of the first kind, order 0 (power series).
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;

    // Each term is the previous one times (x / 2k)^2; the loop stops once a term drops below 1e-12
    // of the sum, or after 63 terms.
    for (int k = 1; k < 64 && term > 1.0e-12 * sum; ++k)
    {
        const auto half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }

    return sum;
}
} // namespace

ResampledSource::ResampledSource (std::unique_ptr<SignalSource> in, double outRate)
    : input (std::move (in)),
      outputRate (outRate),
      step (input->getSampleRate() / outRate),
      cutoff (kCutoffMargin * std::min (1.0, outRate / input->getSampleRate())),
      halfWidth (kZeroCrossings / cutoff),
      outputLength ((juce::int64) std::llround ((double) input->getLengthInSamples() / step)),
      buffer ((size_t) input->getNumChannels()),
      chunk (input->getNumChannels(), kChunk)
{
    // Covers u from 0 to 64 in steps of 1/512 (32770 points), with one point past u = 64 so kernel
    // can interpolate the last interval.
    const auto size = kZeroCrossings * kTableResolution + 2;
    table.resize ((size_t) size);
    const auto i0Beta = besselI0 (kKaiserBeta);

    for (int i = 0; i < size; ++i)
    {
        const auto u = (double) i / kTableResolution;
        const auto x = u / kZeroCrossings;
        // x is u in zero crossings, 0 to 1; the window is 1 at u = 0, falls to 1 / I0(9) at the
        // edge and is 0 beyond.
        const auto window = x < 1.0 ? besselI0 (kKaiserBeta * std::sqrt (1.0 - x * x)) / i0Beta : 0.0;
        // Only the non-negative half is stored; kernel folds negative u with abs.
        const auto sinc = u == 0.0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * u) / (juce::MathConstants<double>::pi * u);
        table[(size_t) i] = (float) (sinc * window);
    }
}

float ResampledSource::kernel (double u) const
{
    // Example: u = -0.3 gives p = 153.6, so the result is table[153] plus 0.6 of the step to
    // table[154].
    const auto p = std::abs (u) * kTableResolution;
    const auto i = (size_t) p;

    // Past the last tabulated interval the kernel is zero, which keeps the index in range.
    if (i + 1 >= table.size())
        return 0.0f;

    const auto frac = (float) (p - (double) i);
    return table[i] + frac * (table[i + 1] - table[i]);
}

void ResampledSource::ensureInputUpTo (juce::int64 lastIndex)
{
    // buffer[0] stands for every channel, since all channels grow by the same chunk.
    while (bufferStart + (juce::int64) buffer[0].size() <= lastIndex)
    {
        input->read (chunk, kChunk); // zeros once the input has ended

        for (size_t c = 0; c < buffer.size(); ++c)
            buffer[c].insert (buffer[c].end(), chunk.getReadPointer ((int) c), chunk.getReadPointer ((int) c) + kChunk);
    }
}

void ResampledSource::dropInputBefore (juce::int64 firstIndex)
{
    const auto drop = firstIndex - bufferStart;

    // Trims only once 16 chunks (65536 frames) lie behind the first tap, so erasing from the front
    // of each vector happens rarely.
    if (drop < 16 * kChunk)
        return;

    for (auto& samples : buffer)
        samples.erase (samples.begin(), samples.begin() + (std::ptrdiff_t) drop);

    bufferStart = firstIndex;
}

void ResampledSource::read (juce::AudioBuffer<float>& dest, int numSamples)
{
    for (int j = 0; j < numSamples; ++j, ++position)
    {
        // Past the computed length every channel gets silence, and position still advances.
        if (position >= outputLength)
        {
            for (int c = 0; c < dest.getNumChannels(); ++c)
                dest.setSample (c, j, 0.0f);

            continue;
        }

        // Example, 44.1 kHz to 48 kHz: step = 0.91875, cutoff = 0.96, halfWidth ≈ 66.67. Output
        // sample 10 sits at t = 9.1875 and takes inputs 0 (clamped up from -57) to 75.
        const auto t = (double) position * step;
        const auto first = std::max<juce::int64> (0, (juce::int64) std::ceil (t - halfWidth));
        const auto last = (juce::int64) std::floor (t + halfWidth);
        ensureInputUpTo (last);

        weights.clear();

        for (auto n = first; n <= last; ++n)
            weights.push_back (cutoff * kernel (cutoff * (t - (double) n)));

        for (int c = 0; c < dest.getNumChannels(); ++c)
        {
            // first is never below bufferStart, since the last drop used an earlier or equal first
            // and t only grows.
            const auto* x = buffer[(size_t) c].data() + (first - bufferStart);
            double sum = 0.0;

            for (size_t i = 0; i < weights.size(); ++i)
                sum += (double) x[i] * weights[i];

            dest.setSample (c, j, (float) sum);
        }

        // Passes this sample's first tap; later output samples never need earlier input.
        dropInputBefore (first);
    }
}
