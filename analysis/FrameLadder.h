#pragma once

#include "analysis/RateLadder.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// The frame stage the semitone analyses share: a ladder of rungs, rung 0 at the input's rate and
// each further one the one above low-passed and halved (RateLadder::Halver). Every rung cuts its
// samples into Hann-windowed frames of fftSize points, `hop` apart, and hands each frame's squared
// FFT magnitudes (bins 0..binsOfRung-1) to the caller, who decides what to keep of them.
//
// Not for the audio thread: construction allocates; feed() does not, but runs FFTs.
class FrameLadder
{
public:
    // maxPiece: the most samples one feed() call passes (sizes each rung's halved copy).
    FrameLadder (double sampleRate, int fftOrder, int hop, int numRungs, int maxPiece);
    ~FrameLadder();

    // Only the bins below `numBins` of a rung are computed (0 < numBins <= fftSize / 2 + 1).
    void setBinsOfRung (int rung, int numBins);
    void reset();

    int numRungs() const noexcept { return (int) rungs.size(); }
    int fftSize() const noexcept { return size; }
    double rateOf (int rung) const noexcept { return rungs[(size_t) rung].rate; }
    int binsOf (int rung) const noexcept { return rungs[(size_t) rung].numBins; }
    double binHzOf (int rung) const noexcept { return rungs[(size_t) rung].rate / size; }
    // Sum of the squared window: the scale from a frame's |X|^2 to mean-square power is
    // 2 / (fftSize x windowPower).
    double windowPower() const noexcept { return sumOfSquaredWindow; }

    // onFrame (int rung, const double* binPower, int numBins) after each frame, rungs in the
    // order their frames complete.
    template <typename OnFrame>
    void feed (const float* samples, int numSamples, OnFrame&& onFrame)
    {
        feedRung (0, samples, numSamples, onFrame);
    }

private:
    struct Rung
    {
        double rate = 0.0;
        std::vector<float> frame;
        int fill = 0;
        int numBins = 0;
        std::vector<double> power;
        RateLadder::Halver toNext;
        std::vector<float> halved;
    };

    template <typename OnFrame>
    void feedRung (size_t index, const float* samples, int numSamples, OnFrame& onFrame)
    {
        auto& rung = rungs[index];
        for (int i = 0; i < numSamples; ++i)
        {
            rung.frame[(size_t) rung.fill++] = samples[i];
            if (rung.fill < size)
                continue;
            transform (rung);
            onFrame ((int) index, rung.power.data(), rung.numBins);
        }

        if (index + 1 >= rungs.size())
            return;
        int out = 0;
        for (int i = 0; i < numSamples; ++i)
            if (float y; rung.toNext.push (samples[i], y))
                rung.halved[(size_t) out++] = y;
        feedRung (index + 1, rung.halved.data(), out, onFrame);
    }

    // Windows the full frame, computes its bins' |X|^2 and moves the frame on by one hop.
    void transform (Rung&) noexcept;

    int size, hop;
    juce::dsp::FFT fft;
    std::vector<float> window, fftBuffer;
    double sumOfSquaredWindow = 0.0;
    std::vector<Rung> rungs;
};
