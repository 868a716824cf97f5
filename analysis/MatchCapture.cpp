/*
 * Captures a stretch of input for one SemitoneAnalyser. While `armed` is set, push() copies blocks
 * into a power-of-two stereo ring and counts them in `taken`. Each start() makes a fresh analyser
 * and a fresh Drainer. The Drainer drains the ring every 20 ms until finish() sets stopRequested
 * or a minute has been taken; it then drains once more, publishes the levels with a release store
 * to resultReady, and ends. cancel() stops the thread without publishing anything.
 */
#include "analysis/MatchCapture.h"

#include <cmath>

class MatchCapture::Drainer : public juce::Thread
{
public:
    explicit Drainer (MatchCapture& c) : juce::Thread ("VELA match capture"), capture (c) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            wait (20);
            capture.drain();
            // Checked after draining, so the minute ends the capture even if finish() is never
            // called.
            const bool full = capture.elapsedSeconds() >= kMaxSeconds;
            if (full)
                capture.armed.store (false, std::memory_order_release);
            if (capture.stopRequested.load (std::memory_order_acquire) || full)
            {
                // push() may have written frames between the last drain and the moment it saw
                // `armed` false.
                capture.drain(); // what the audio thread wrote before it saw the stop
                capture.publish();
                return;
            }
        }
    }

private:
    MatchCapture& capture;
};

MatchCapture::MatchCapture() = default;

MatchCapture::~MatchCapture()
{
    armed.store (false);
    if (thread != nullptr)
        thread->stopThread (2000);
}

void MatchCapture::prepare (double sampleRate)
{
    if (sampleRate > 0.0 && sampleRate != rate.load())
    {
        cancel();
        rate.store (sampleRate);
    }
}

bool MatchCapture::isBusy() const noexcept
{
    // Busy also while the drainer is still finishing, so start() cannot replace an analyser the
    // drainer is using.
    return isCapturing() || (thread != nullptr && thread->isThreadRunning());
}

bool MatchCapture::start (SemitoneAnalyser::Channel channel)
{
    if (isBusy())
        return false;
    if (thread != nullptr)
        thread->stopThread (100); // already done; reaps it

    if (ringLeft.empty())
    {
        ringLeft.assign ((size_t) kRingFrames, 0.0f);
        ringRight.assign ((size_t) kRingFrames, 0.0f);
    }
    analyser = std::make_unique<SemitoneAnalyser> (rate.load(), channel);
    // Frames already in the ring belong to earlier input and are skipped.
    readPosition = written.load();
    consumed.store (readPosition);
    dropped.store (0);
    taken.store (0);
    // At 44100 Hz, the limit is 2,646,000 frames.
    limit.store ((long long) std::llround (kMaxSeconds * rate.load()));
    peak.store (0.0f);
    resultReady.store (false);
    stopRequested.store (false);

    thread = std::make_unique<Drainer> (*this);
    // Armed only after every field above is reset, with a release store that push() acquires.
    armed.store (true, std::memory_order_release);
    thread->startThread();
    return true;
}

void MatchCapture::finish()
{
    // Clearing `armed` stops new input. stopRequested tells the drainer to make its last drain and
    // publish, and notify() cuts its 20 ms wait short.
    armed.store (false, std::memory_order_release);
    stopRequested.store (true, std::memory_order_release);
    if (thread != nullptr)
        thread->notify();
}

void MatchCapture::cancel()
{
    armed.store (false, std::memory_order_release);
    // Stopping the thread ends its loop before publish(), so a cancelled capture leaves no result.
    if (thread != nullptr)
        thread->stopThread (2000);
    resultReady.store (false);
}

void MatchCapture::push (const float* left, const float* right, int numSamples) noexcept
{
    if (! armed.load (std::memory_order_acquire) || numSamples <= 0)
        return;

    // A minute at most: the audio thread stops taking input there itself.
    const auto remaining = limit.load (std::memory_order_relaxed) - taken.load (std::memory_order_relaxed);
    if (remaining <= 0)
    {
        armed.store (false, std::memory_order_release);
        return;
    }
    numSamples = (int) std::min<long long> (numSamples, remaining);

    const auto w = written.load (std::memory_order_relaxed);
    const auto room = (long long) kRingFrames - (w - consumed.load (std::memory_order_acquire));
    // Frames that do not fit are dropped. `taken` still counts them below, so elapsedSeconds()
    // follows the input's time, not the frames analysed.
    const auto n = (int) std::min<long long> (numSamples, room);
    if (n < numSamples)
        dropped.fetch_add (numSamples - n, std::memory_order_relaxed);

    float blockPeak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto at = (size_t) ((w + i) & (kRingFrames - 1));
        const float l = left[i], r = right != nullptr ? right[i] : left[i];
        ringLeft[at] = l;
        ringRight[at] = r;
        blockPeak = std::max ({ blockPeak, std::abs (l), std::abs (r) });
    }
    if (blockPeak > peak.load (std::memory_order_relaxed))
        peak.store (blockPeak, std::memory_order_relaxed);
    written.store (w + n, std::memory_order_release);
    taken.fetch_add (numSamples, std::memory_order_relaxed);
}

void MatchCapture::drain()
{
    const auto w = written.load (std::memory_order_acquire);
    while (readPosition < w)
    {
        const auto at = (int) (readPosition & (kRingFrames - 1));
        // Reads in at most two runs, split where the ring wraps.
        const auto n = (int) std::min<long long> (w - readPosition, kRingFrames - at);
        analyser->push (ringLeft.data() + at, ringRight.data() + at, n);
        readPosition += n;
        consumed.store (readPosition, std::memory_order_release);
    }
}

void MatchCapture::publish()
{
    levels = analyser->bandLevelsDb();
    counted = analyser->countedSeconds();
    seen = analyser->seenSeconds();
    resultReady.store (true, std::memory_order_release);
}

double MatchCapture::elapsedSeconds() const noexcept
{
    // For example, 2,646,000 frames taken at 44100 Hz read as 60 s.
    return (double) taken.load (std::memory_order_relaxed) / rate.load (std::memory_order_relaxed);
}

float MatchCapture::takePeakDb() noexcept
{
    const auto p = peak.exchange (0.0f, std::memory_order_relaxed);
    return p > 0.0f ? 20.0f * std::log10 (p) : -100.0f;
}
