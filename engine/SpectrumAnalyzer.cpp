#include "engine/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRingMask = SpectrumAnalyzer::kRingSize - 1;
}

SpectrumAnalyzer::SpectrumAnalyzer()
{
    // 4-term Blackman-Harris, scaled so that the window sums to kFftSize: a full-scale sine on a
    // bin centre then gives |X| / kFftSize = 0.5 (-6 dB).
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float n = (float) (kFftSize - 1);
    window[0] = 6.0e-5f;
    for (int i = 1; i < kFftSize; ++i)
    {
        const float x = (float) i / n;
        window[(size_t) i] = 0.35875f - 0.48829f * std::cos (twoPi * x) + 0.14128f * std::cos (2.0f * twoPi * x)
                             - 0.01168f * std::cos (3.0f * twoPi * x);
    }

    double sum = 0.0;
    for (auto w : window)
        sum += w;
    const auto scale = (float) (kFftSize / sum);
    for (auto& w : window)
        w *= scale;

    reset();
}

void SpectrumAnalyzer::reset (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void SpectrumAnalyzer::reset()
{
    written.store (0, std::memory_order_release);
    claimed.store (0, std::memory_order_relaxed);
    readCount = 0;
    soundUntil.store (0, std::memory_order_relaxed);
    restingOnSilence = false;
    spectrumDb.fill (kFloorDb);
    velocity.fill (0.0f);
    frame.fill (0.0f);
    fftBuffer.fill (0.0f);
    for (auto& s : ring)
        s.store (0.0f, std::memory_order_relaxed);
}

void SpectrumAnalyzer::pushSamples (const float* mono, int numSamples) noexcept
{
    if (mono == nullptr || numSamples <= 0)
        return;

    // Only this thread writes the counts, so a relaxed read of our own last store is enough.
    std::uint32_t total = written.load (std::memory_order_relaxed);
    if (numSamples > kRingSize)
    {
        // Only the newest ring's worth can survive; the count moves as if all had been written.
        mono += numSamples - kRingSize;
        total += (std::uint32_t) (numSamples - kRingSize);
        numSamples = kRingSize;
    }

    const std::uint32_t end = total + (std::uint32_t) numSamples;
    claimed.store (end, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    int lastNonZero = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        ring[(size_t) ((total + (std::uint32_t) i) & kRingMask)].store (mono[i], std::memory_order_relaxed);
        lastNonZero = mono[i] != 0.0f ? i : lastNonZero;
    }
    if (lastNonZero >= 0)
        soundUntil.store (total + (std::uint32_t) lastNonZero + 1, std::memory_order_relaxed);
    written.store (end, std::memory_order_release);
}

bool SpectrumAnalyzer::update() noexcept
{
    // One call analyses what had arrived when it started, at most kMaxFramesPerUpdate frames (the
    // newest): a writer faster than real time (an offline render with the window open) can
    // never keep the display side busy, and a reader that fell behind (a closed or stalled
    // window) skips to frames that cannot be overwritten while it reads them.
    constexpr std::uint32_t kKeep = std::min<std::uint32_t> (kRingSize - kFftSize - kHop, kMaxFramesPerUpdate * kHop);

    const std::uint32_t w = written.load (std::memory_order_acquire);
    if (w - readCount > kKeep)
        readCount = w - kKeep;

    // A stopped transport: frames of nothing but zeros, after one that left every level where it
    // was, leave them there too. They are passed over unread.
    const auto hops = (w - readCount) / (std::uint32_t) kHop;
    const auto firstStart = readCount + (std::uint32_t) kHop - (std::uint32_t) kFftSize;
    if (hops > 0 && restingOnSilence && (std::int32_t) (soundUntil.load (std::memory_order_relaxed) - firstStart) <= 0)
    {
        readCount += hops * (std::uint32_t) kHop;
        return false;
    }

    bool analysed = false, changed = false;
    while (w - readCount >= (std::uint32_t) kHop)
    {
        readCount += kHop;
        const auto frameResult = analyseFrame();
        analysed = analysed || frameResult != FrameResult::Dropped;
        changed = changed || frameResult == FrameResult::Changed;
    }

    // Silence fed by a stopped transport leaves the levels on the floor: no change to report.
    return analysed ? changed : decay();
}

SpectrumAnalyzer::FrameResult SpectrumAnalyzer::analyseFrame() noexcept
{
    // The kFftSize samples that end at readCount.
    const std::uint32_t start = readCount - (std::uint32_t) kFftSize;
    for (int i = 0; i < kFftSize; ++i)
        frame[(size_t) i] = ring[(size_t) ((start + (std::uint32_t) i) & kRingMask)].load (std::memory_order_relaxed);

    // A writer that reached a ring beyond the frame's first sample may have replaced some of it.
    std::atomic_thread_fence (std::memory_order_acquire);
    if (claimed.load (std::memory_order_relaxed) - start > (std::uint32_t) kRingSize)
        return FrameResult::Dropped;

    // A stopped transport sends exact silence: every magnitude is 0 and every target the floor,
    // which needs no transform (the same levels as transforming the zeros would give).
    const bool silent = std::all_of (frame.begin(), frame.end(), [] (float x) { return x == 0.0f; });
    restingOnSilence = false;

    if (! silent)
    {
        for (int i = 0; i < kFftSize; ++i)
            fftBuffer[(size_t) i] = frame[(size_t) i] * window[(size_t) i];
        std::fill (fftBuffer.begin() + kFftSize, fftBuffer.end(), 0.0f);

        // |X_k| for k = 0..kFftSize-1 in the first half, the rest cleared.
        fft.performFrequencyOnlyForwardTransform (fftBuffer.data(), false);
    }

    bool changed = false;
    for (int k = 0; k < kNumBins; ++k)
    {
        const float mag = silent ? 0.0f : fftBuffer[(size_t) k] / (float) kFftSize;
        const float t = mag > 0.0f ? juce::jlimit (kFloorDb, kCeilingDb, 20.0f * std::log10 (mag)) : kFloorDb;
        float d = spectrumDb[(size_t) k];
        float v = velocity[(size_t) k];

        // Fast attack towards a new peak; slow, momentum-driven release.
        if (d < t)
            v = 0.35f * (t - d) + 0.35f * v;
        else
            v = 0.001f * (t - d) + 0.937f * v;

        const float next = juce::jlimit (kFloorDb, kCeilingDb, d + v);
        changed = changed || next != d;
        spectrumDb[(size_t) k] = next;
        velocity[(size_t) k] = v;
    }
    restingOnSilence = silent && ! changed;
    return changed ? FrameResult::Changed : FrameResult::Same;
}

bool SpectrumAnalyzer::decay() noexcept
{
    // No new audio: the display falls on its own towards the floor.
    bool changed = false;
    for (int k = 0; k < kNumBins; ++k)
    {
        float d = spectrumDb[(size_t) k];
        float v = velocity[(size_t) k];
        if (! (d > kFloorDb || v != 0.0f))
            continue;

        v = 0.001f * (kFloorDb - d) + 0.937f * v;
        if (d + v < kFloorDb + 1.0f)
        {
            d = kFloorDb;
            v = 0.0f;
        }
        else
        {
            // Momentum left over from a rise may still push upwards; the display keeps its ceiling.
            d = std::min (d + v, kCeilingDb);
        }

        spectrumDb[(size_t) k] = d;
        velocity[(size_t) k] = v;
        changed = true;
    }
    // Levels that fell on their own are no longer what the last silent frame left.
    restingOnSilence = restingOnSilence && ! changed;
    return changed;
}
