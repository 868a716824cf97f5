/*
 * Carries the input from the audio thread to the capture's SemitoneAnalyser and the
 * ResonanceFinder. push() copies blocks into a power-of-two stereo ring and publishes its write
 * position in `written`. A Drainer thread reads from readPosition up to that point, feeds
 * whichever listener is armed, and moves `consumed` forward to free space in the ring. The capture
 * runs through Idle, Running and Done: Done is stored once the drainer has read up to captureTo,
 * and it publishes the result. Finder candidates go out through a sequence lock, so any thread can
 * read them.
 */
#include "analysis/InputTap.h"

#include <cmath>
#include <limits>

// Wakes every 20 ms, or sooner on notify(), and drains. When drain() reports that nothing listens,
// the thread ends itself, and ensureThread() later reaps it.
class InputTap::Drainer : public juce::Thread
{
public:
    explicit Drainer (InputTap& t) : juce::Thread ("VELA input tap"), tap (t) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            wait (20);
            if (! tap.drain())
                return;
        }
    }

private:
    InputTap& tap;
};

InputTap::InputTap() = default;

InputTap::~InputTap()
{
    // Disarming first stops push() from writing before the drainer is stopped.
    captureArmed.store (false);
    findArmed.store (false);
    if (thread != nullptr)
        thread->stopThread (2000);
}

void InputTap::prepare (double sampleRate)
{
    // Only a new positive rate resets anything. The capture is cancelled, finding is switched off
    // and the thread is stopped before the rate changes, so the tap is not finding afterwards
    // either.
    if (sampleRate > 0.0 && sampleRate != rate.load())
    {
        cancel();
        setFinding (false);
        stopThread();
        rate.store (sampleRate);
    }
}

void InputTap::ensureRing()
{
    // Allocated once, on the first start() or setFinding(true), and never on the audio thread.
    if (ringLeft.empty())
    {
        ringLeft.assign ((size_t) kRingFrames, 0.0f);
        ringRight.assign ((size_t) kRingFrames, 0.0f);
    }
}

void InputTap::stopThread()
{
    if (thread != nullptr)
        thread->stopThread (2000);
    thread.reset();
}

void InputTap::ensureThread()
{
    // A drainer that ended itself still has a Thread object. stopThread() destroys it before a new
    // one is made.
    if (thread != nullptr && thread->isThreadRunning())
        return;
    stopThread();
    // Everything written so far is old: the new listener starts from now.
    readPosition = written.load();
    // push() measures free space against `consumed`, so this hands the audio thread the whole ring
    // again.
    consumed.store (readPosition, std::memory_order_release);
    thread = std::make_unique<Drainer> (*this);
    thread->startThread();
}

bool InputTap::start (SemitoneAnalyser::Channel channel)
{
    // Only Running blocks a new capture. A Done capture can be replaced, and its result is
    // overwritten.
    if (isBusy())
        return false;

    // The drainer reads the capture's fields only while the state is Running.
    const bool threadRunning = thread != nullptr && thread->isThreadRunning();
    // With no running drainer, the old one is reaped before the analyser is replaced. A drainer
    // that already runs for the finder reads the analyser only once the state becomes Running.
    if (! threadRunning)
        stopThread();
    ensureRing();
    analyser = std::make_unique<SemitoneAnalyser> (rate.load(), channel);
    dropped.store (0);
    peak.store (0.0f);
    const auto from = written.load (std::memory_order_acquire);
    captureFrom.store (from);
    // A minute of frames: at 48000 Hz, captureTo is from + 2,880,000.
    captureTo.store (from + (long long) std::llround (kMaxSeconds * rate.load()));
    // A drainer already running for the finder keeps its readPosition. Frames before `from` still
    // reach the finder, and drain() clips the capture to from..to.
    if (! threadRunning)
    {
        readPosition = from;
        consumed.store (from, std::memory_order_release);
    }
    // The capture's fields are set before these release stores, so both the drainer and push() see
    // them complete.
    captureState.store (Running, std::memory_order_release);
    captureArmed.store (true, std::memory_order_release);
    ensureThread();
    return true;
}

void InputTap::finish()
{
    if (! isCapturing())
        return;
    captureArmed.store (false, std::memory_order_release);
    // What the audio thread has written up to now is the capture's.
    const auto end = written.load (std::memory_order_acquire);
    // Frames a push already in progress writes after this point lie past captureTo, so the capture
    // does not take them. The state stays Running until drain() reaches captureTo and stores Done.
    if (end < captureTo.load())
        captureTo.store (end);
    if (thread != nullptr)
        thread->notify();
}

void InputTap::cancel()
{
    captureArmed.store (false, std::memory_order_release);
    // A Running capture's analyser is in the drainer's hands, so the thread must stop before the
    // state returns to Idle.
    if (captureState.load() == Running)
    {
        // The drainer owns the analyser while running: stop it, then start it again if the
        // finder still listens.
        stopThread();
        captureState.store (Idle, std::memory_order_release);
        if (findArmed.load())
            ensureThread();
    }
    else
        captureState.store (Idle, std::memory_order_release);
}

void InputTap::setFinding (bool on)
{
    if (on == findArmed.load())
        return;
    if (on)
    {
        ensureRing();
        const bool threadRunning = thread != nullptr && thread->isThreadRunning();
        if (threadRunning)
            stopThread(); // the finder is the drainer's: it is made while no drainer runs
        finder = std::make_unique<ResonanceFinder> (rate.load());
        // Zero makes the first drain publish candidates at once.
        findingsDue = 0;
        findArmed.store (true, std::memory_order_release);
        ensureThread(); // a capture under way loses the few milliseconds of the restart
    }
    else
    {
        // The drainer stops feeding it at its next pass; findings() is empty from now on.
        findArmed.store (false, std::memory_order_release);
    }
}

void InputTap::push (const float* left, const float* right, int numSamples) noexcept
{
    const bool capturing = captureArmed.load (std::memory_order_acquire);
    if ((! capturing && ! findArmed.load (std::memory_order_acquire)) || numSamples <= 0)
        return;

    const auto w = written.load (std::memory_order_relaxed);
    if (capturing && w >= captureTo.load (std::memory_order_relaxed))
        captureArmed.store (false, std::memory_order_release); // a minute taken

    // room is the ring's size minus the frames not yet consumed. With 262,000 of 262,144 frames
    // unread, 144 fit and the rest are counted as dropped.
    const auto room = (long long) kRingFrames - (w - consumed.load (std::memory_order_acquire));
    const auto n = (int) std::min<long long> (numSamples, std::max (0LL, room));
    if (n < numSamples)
        dropped.fetch_add (numSamples - n, std::memory_order_relaxed);

    float blockPeak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // The mask works because kRingFrames is a power of two.
        const auto at = (size_t) ((w + i) & (kRingFrames - 1));
        // Mono input is copied to both sides, so the drainer always reads two channels.
        const float l = left[i], r = right != nullptr ? right[i] : left[i];
        ringLeft[at] = l;
        ringRight[at] = r;
        blockPeak = std::max ({ blockPeak, std::abs (l), std::abs (r) });
    }
    // The highest peak across blocks is kept until takePeakDb() exchanges it for zero.
    if (blockPeak > peak.load (std::memory_order_relaxed))
        peak.store (blockPeak, std::memory_order_relaxed);
    // Published after the samples are written, so the drainer's acquire load sees them.
    written.store (w + n, std::memory_order_release);
}

bool InputTap::drain()
{
    const auto w = written.load (std::memory_order_acquire);
    const bool capturing = captureState.load (std::memory_order_acquire) == Running;
    const bool finding = findArmed.load (std::memory_order_acquire);
    const auto from = captureFrom.load(), to = captureTo.load();

    while (readPosition < w)
    {
        const auto at = (int) (readPosition & (kRingFrames - 1));
        // Each pass reads in at most two runs, split where the ring wraps. From slot 262,000 with
        // 500 frames waiting, 144 frames are read, then 356 from slot 0.
        const auto n = (int) std::min<long long> (w - readPosition, kRingFrames - at);
        if (capturing)
        {
            // The part of this stretch that lies inside the capture.
            const auto first = std::max (readPosition, from), last = std::min (readPosition + n, to);
            if (first < last)
            {
                const auto offset = (int) (first - readPosition);
                analyser->push (ringLeft.data() + at + offset, ringRight.data() + at + offset, (int) (last - first));
            }
        }
        if (finding && finder != nullptr)
            finder->push (ringLeft.data() + at, ringRight.data() + at, n);
        readPosition += n;
        // Stored after each run, so ring space comes back to push() while the rest is still being
        // read.
        consumed.store (readPosition, std::memory_order_release);
    }

    if (finding && finder != nullptr && readPosition >= findingsDue)
    {
        publishFindings();
        // The next publication is due kFindingsSeconds later: 4800 frames at 48000 Hz.
        findingsDue = readPosition + (long long) (kFindingsSeconds * rate.load());
    }

    // The capture is complete once everything up to its end is in: the minute, or what the audio
    // thread had written when finish() was called.
    if (capturing && readPosition >= captureTo.load())
    {
        captureArmed.store (false, std::memory_order_release);
        levels = analyser->bandLevelsDb();
        counted = analyser->countedSeconds();
        seen = analyser->seenSeconds();
        captureState.store (Done, std::memory_order_release);
    }

    // This returns false when nothing listens any more, and the Drainer then exits.
    return captureState.load() == Running || findArmed.load();
}

void InputTap::publishFindings()
{
    const auto found = finder->candidates();
    const auto seq = findSequence.load (std::memory_order_relaxed);
    // An odd sequence tells findings() that the slots are mid-write.
    findSequence.store (seq + 1, std::memory_order_release); // odd: being written
    std::atomic_thread_fence (std::memory_order_release);
    for (size_t i = 0; i < found.size(); ++i)
    {
        slots[i].band.store (found[i].band, std::memory_order_relaxed);
        slots[i].prominence.store (found[i].prominenceDb, std::memory_order_relaxed);
        slots[i].persistence.store (found[i].persistence, std::memory_order_relaxed);
    }
    slotCount.store ((int) found.size(), std::memory_order_relaxed);
    // Even again, and two higher, so a reader that loaded the old even value sees a change and
    // retries.
    findSequence.store (seq + 2, std::memory_order_release);
}

std::vector<ResonanceFinder::Candidate> InputTap::findings() const
{
    std::vector<ResonanceFinder::Candidate> out;
    if (! isFinding())
        return out;
    // Retries up to 8 times: when the sequence is odd, or when it moved during the copy. An empty
    // list is returned if no attempt succeeds.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto before = findSequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        out.clear();
        const int n = std::min (slotCount.load (std::memory_order_relaxed), (int) slots.size());
        for (int i = 0; i < n; ++i)
            out.push_back ({ slots[(size_t) i].band.load (std::memory_order_relaxed),
                             slots[(size_t) i].prominence.load (std::memory_order_relaxed),
                             slots[(size_t) i].persistence.load (std::memory_order_relaxed) });
        // Keeps the relaxed slot loads before the sequence is checked again.
        std::atomic_thread_fence (std::memory_order_acquire);
        if (findSequence.load (std::memory_order_relaxed) == before)
            return out;
    }
    return {};
}

double InputTap::elapsedSeconds() const noexcept
{
    if (captureState.load (std::memory_order_acquire) == Idle)
        return 0.0;
    // Capped at captureTo, so the figure stops growing at finish() or at the minute. For example,
    // 96000 frames at 48000 Hz is 2 s.
    const auto end = std::min (written.load (std::memory_order_relaxed), captureTo.load (std::memory_order_relaxed));
    return (double) std::max (0LL, end - captureFrom.load (std::memory_order_relaxed)) / rate.load (std::memory_order_relaxed);
}

float InputTap::takePeakDb() noexcept
{
    const auto p = peak.exchange (0.0f, std::memory_order_relaxed);
    // Zero reads as -100 dB. A peak of 0.5 gives about -6.02 dB.
    return p > 0.0f ? 20.0f * std::log10 (p) : -100.0f;
}
