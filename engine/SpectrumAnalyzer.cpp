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
    writeIndex.store (0, std::memory_order_release);
    readIndex = 0;
    spectrumDb.fill (kFloorDb);
    velocity.fill (0.0f);
    frame.fill (0.0f);
    fftBuffer.fill (0.0f);
    ring.fill (0.0f);
}

void SpectrumAnalyzer::pushSamples (const float* mono, int numSamples) noexcept
{
    if (mono == nullptr || numSamples <= 0)
        return;

    // Only this thread writes the index, so a relaxed read of our own last store is enough.
    int w = writeIndex.load (std::memory_order_relaxed);
    if (numSamples > kRingSize)
    {
        // Only the newest ring's worth can survive; the index moves as if all had been written.
        mono += numSamples - kRingSize;
        w = (w + numSamples - kRingSize) & kRingMask;
        numSamples = kRingSize;
    }
    const int first = std::min (numSamples, kRingSize - w);
    std::copy (mono, mono + first, ring.begin() + w);
    std::copy (mono + first, mono + numSamples, ring.begin());
    w = (w + numSamples) & kRingMask;
    writeIndex.store (w, std::memory_order_release);
}

bool SpectrumAnalyzer::update() noexcept
{
    bool analysed = false;
    for (;;)
    {
        const int w = writeIndex.load (std::memory_order_acquire);
        if (((w - readIndex) & kRingMask) < kHop)
            break;

        readIndex = (readIndex + kHop) & kRingMask;
        analyseFrame();
        analysed = true;
    }

    return analysed || decay();
}

void SpectrumAnalyzer::analyseFrame() noexcept
{
    // The kFftSize samples that end at readIndex.
    const int start = (readIndex + kRingSize - kFftSize) & kRingMask;
    for (int i = 0; i < kFftSize; ++i)
        frame[(size_t) i] = ring[(size_t) ((start + i) & kRingMask)];

    for (int i = 0; i < kFftSize; ++i)
        fftBuffer[(size_t) i] = frame[(size_t) i] * window[(size_t) i];
    std::fill (fftBuffer.begin() + kFftSize, fftBuffer.end(), 0.0f);

    // |X_k| for k = 0..kFftSize-1 in the first half, the rest cleared.
    fft.performFrequencyOnlyForwardTransform (fftBuffer.data(), false);

    for (int k = 0; k < kNumBins; ++k)
    {
        const float mag = fftBuffer[(size_t) k] / (float) kFftSize;
        const float t = mag > 0.0f ? juce::jlimit (kFloorDb, kCeilingDb, 20.0f * std::log10 (mag)) : kFloorDb;
        float d = spectrumDb[(size_t) k];
        float v = velocity[(size_t) k];

        // Fast attack towards a new peak; slow, momentum-driven release.
        if (d < t)
            v = 0.35f * (t - d) + 0.35f * v;
        else
            v = 0.001f * (t - d) + 0.937f * v;

        spectrumDb[(size_t) k] = juce::jlimit (kFloorDb, kCeilingDb, d + v);
        velocity[(size_t) k] = v;
    }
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
    return changed;
}
