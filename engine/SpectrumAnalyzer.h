#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// Live spectrum of the processed audio. The audio thread writes a mono copy of each block into
// a ring; the display side pulls 4096-sample frames from it at a hop of 256 samples and keeps a
// smoothed level per bin in dB. Single producer, single consumer, no locks: the audio thread
// publishes writeIndex with a release store after the samples, the display side reads it with
// an acquire load, so every sample behind the index is visible to it.
class SpectrumAnalyzer
{
public:
    static constexpr int kFftOrder = 12, kFftSize = 4096, kRingSize = 16384, kNumBins = 2048, kHop = 256;
    static constexpr float kFloorDb = -100.0f, kCeilingDb = 6.0f;

    SpectrumAnalyzer();

    // Stores the rate, then clears as reset() does.
    void reset (double newSampleRate);
    // Indices to 0, every buffer zeroed, levels to the floor; keeps the rate.
    void reset();

    // Audio thread: copies the samples into the ring; the index is published once per call.
    void pushSamples (const float* mono, int numSamples) noexcept;

    // Display side: analyses every complete hop the ring holds, or lets the levels fall when
    // there is none. Returns true when anything changed.
    bool update() noexcept;

    // kNumBins levels in dB, kFloorDb..kCeilingDb; bin k stands for k * sampleRate / kFftSize Hz.
    const float* getSpectrumDb() const noexcept { return spectrumDb.data(); }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void analyseFrame() noexcept;
    bool decay() noexcept;

    juce::dsp::FFT fft { kFftOrder };
    std::array<float, kFftSize> window {};
    std::array<float, kRingSize> ring {};
    std::atomic<int> writeIndex { 0 };
    int readIndex = 0;
    std::array<float, kFftSize> frame {};
    std::array<float, 2 * kFftSize> fftBuffer {};
    std::array<float, kNumBins> spectrumDb {};
    std::array<float, kNumBins> velocity {};
    double sampleRate = 44100.0;

    static_assert (kFftSize == 1 << kFftOrder, "FFT size follows its order");
    static_assert ((kRingSize & (kRingSize - 1)) == 0, "ring indices wrap with a mask");
};
