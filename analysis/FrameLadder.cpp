/*
 * Builds the per-rung framing that FrameLadder's feedRung() drives. The constructor sizes every
 * buffer once (the Hann window, the shared FFT scratch, and each rung's frame, power and halved
 * copy), so feeding allocates nothing. feedRung() calls transform() each time a rung's frame is
 * full, and transform() leaves the frame moved on by one hop.
 */
#include "analysis/FrameLadder.h"

#include <algorithm>
#include <cmath>

FrameLadder::FrameLadder (double sampleRate, int fftOrder, int hop_, int numRungs, int maxPiece)
    : size (1 << fftOrder), hop (std::clamp (hop_, 1, 1 << fftOrder)), fft (fftOrder)
{
    window.resize ((size_t) size);
    for (int n = 0; n < size; ++n)
    {
        // Dividing by size rather than size - 1 makes window[0] zero and puts the peak at n = size
        // / 2.
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / size));
        sumOfSquaredWindow += (double) window[(size_t) n] * window[(size_t) n];
    }
    fftBuffer.resize ((size_t) (2 * size));

    rungs.resize ((size_t) std::max (1, numRungs));
    for (size_t r = 0; r < rungs.size(); ++r)
    {
        auto& rung = rungs[r];
        // Rung r runs at sampleRate / 2^r: 48000 Hz gives 48000, 24000, 12000 and so on.
        rung.rate = sampleRate / std::pow (2.0, (double) r);
        rung.frame.assign ((size_t) size, 0.0f);
        rung.numBins = size / 2 + 1;
        rung.power.assign ((size_t) rung.numBins, 0.0);
        // Sized for half of one feed's largest input, plus room for an odd leftover sample; rungs
        // further down receive even fewer samples.
        rung.halved.resize ((size_t) (std::max (1, maxPiece) / 2 + 2));
    }
}

FrameLadder::~FrameLadder() = default;

void FrameLadder::setBinsOfRung (int rung, int numBins)
{
    rungs[(size_t) rung].numBins = std::clamp (numBins, 1, size / 2 + 1);
}

void FrameLadder::reset()
{
    for (auto& rung : rungs)
    {
        std::fill (rung.frame.begin(), rung.frame.end(), 0.0f);
        std::fill (rung.power.begin(), rung.power.end(), 0.0);
        rung.fill = 0;
        rung.toNext.reset();
    }
}

void FrameLadder::transform (Rung& rung) noexcept
{
    for (int n = 0; n < size; ++n)
        fftBuffer[(size_t) n] = rung.frame[(size_t) n] * window[(size_t) n];
    // JUCE's real-only transform works in place on 2 x size floats, so the upper half must be zero
    // before each call.
    std::fill (fftBuffer.begin() + size, fftBuffer.end(), 0.0f);
    fft.performRealOnlyForwardTransform (fftBuffer.data(), true);
    for (int k = 0; k < rung.numBins; ++k)
    {
        const double re = fftBuffer[(size_t) (2 * k)], im = fftBuffer[(size_t) (2 * k + 1)];
        rung.power[(size_t) k] = re * re + im * im;
    }

    // The last size - hop samples move to the front, so the next frame overlaps this one: with
    // size 4096 and hop 1024, fill becomes 3072 and the next frame is due after 1024 more samples.
    std::copy (rung.frame.begin() + hop, rung.frame.end(), rung.frame.begin());
    rung.fill = size - hop;
}
