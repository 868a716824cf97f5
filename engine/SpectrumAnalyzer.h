#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

// Live spectrum of the processed audio. The audio thread writes a mono copy of each block into
// a ring; the display side pulls 4096-sample frames from it at a hop of 256 samples and keeps a
// smoothed level per bin in dB. Single producer, single consumer, no locks. The counts of samples
// written only grow (wrapping at 2^32): the audio thread publishes `written` with a release store
// after the samples, and first announces how far its write will reach in `claimed`; the display
// side reads samples behind `written`, and afterwards checks `claimed` to drop a frame that a
// writer lapping the ring may have overwritten while it was read. The ring's samples are relaxed
// atomics, so that case is a stale frame rather than a data race.
class SpectrumAnalyzer
{
public:
    static constexpr int kFftOrder = 12, kFftSize = 4096, kRingSize = 16384, kNumBins = 2048, kHop = 256;
    static constexpr float kFloorDb = -100.0f, kCeilingDb = 6.0f;
    // Enough for 192 kHz in real time at 30 updates a second, with room to spare.
    static constexpr int kMaxFramesPerUpdate = 32;

    SpectrumAnalyzer();

    // Stores the rate, then clears as reset() does.
    void reset (double newSampleRate);
    // Indices to 0, every buffer zeroed, levels to the floor; keeps the rate.
    void reset();

    // Audio thread: copies the samples into the ring; the index is published once per call.
    void pushSamples (const float* mono, int numSamples) noexcept;

    // Display side: analyses the complete hops the ring held when called (the newest
    // kMaxFramesPerUpdate of them at most), or lets the levels fall when there is none.
    // Returns true when any level changed.
    bool update() noexcept;

    // kNumBins levels in dB, kFloorDb..kCeilingDb; bin k stands for k * sampleRate / kFftSize Hz.
    const float* getSpectrumDb() const noexcept { return spectrumDb.data(); }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    bool decay() noexcept;

    enum class FrameResult
    {
        Dropped,  // the writer may have overwritten part of it meanwhile: nothing is changed
        Same,     // analysed, and every level stayed where it was
        Changed
    };

    // Copies the frame ending at readCount and analyses it.
    FrameResult analyseFrame() noexcept;

    juce::dsp::FFT fft { kFftOrder };
    std::array<float, kFftSize> window {};
    std::array<std::atomic<float>, kRingSize> ring;
    std::atomic<std::uint32_t> written { 0 }, claimed { 0 };
    // The count of samples written up to and including the newest one that was not zero.
    std::atomic<std::uint32_t> soundUntil { 0 };
    std::uint32_t readCount = 0;
    bool restingOnSilence = false;   // the last frame analysed was all zeros and moved nothing
    std::array<float, kFftSize> frame {};
    std::array<float, 2 * kFftSize> fftBuffer {};
    std::array<float, kNumBins> spectrumDb {};
    std::array<float, kNumBins> velocity {};
    double sampleRate = 44100.0;

    static_assert (kFftSize == 1 << kFftOrder, "FFT size follows its order");
    static_assert ((kRingSize & (kRingSize - 1)) == 0, "ring indices wrap with a mask");
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread never waits on the ring");
};
