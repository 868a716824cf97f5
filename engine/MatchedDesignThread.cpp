#include "engine/MatchedDesignThread.h"

#include <cerrno>

MatchedDesignThread::MatchedDesignThread()
    : juce::Thread ("WREN MatchedBell")
{
    sem_init (&wake, 0, 0);
    startThread (juce::Thread::Priority::background);
}

MatchedDesignThread::~MatchedDesignThread()
{
    signalThreadShouldExit();
    sem_post (&wake);
    stopThread (kStopTimeoutMs);
    sem_destroy (&wake);
}

void MatchedDesignThread::wakeIfAsleep() noexcept
{
    // The request's sequence must be visible before the flag is read, or a thread that checked
    // for work just before the request and then went to sleep would be left asleep.
    std::atomic_thread_fence (std::memory_order_seq_cst);
    if (asleep.exchange (false, std::memory_order_seq_cst))
        sem_post (&wake);
}

void MatchedDesignThread::publish (RequestBlock& block, const Request& request) noexcept
{
    block.sampleRate.store (request.sampleRate, std::memory_order_relaxed);
    block.frequency.store (request.frequency, std::memory_order_relaxed);
    block.q.store (request.q, std::memory_order_relaxed);
    block.gainDb.store (request.gainDb, std::memory_order_relaxed);
    block.order.store (request.order, std::memory_order_relaxed);
    block.context.store (request.context, std::memory_order_relaxed);
    block.requestSequence.fetch_add (1, std::memory_order_release);
}

void MatchedDesignThread::postRequest (int band, double sampleRate, double freq,
                                                     double q, float gainDb, int order, int context) noexcept
{
    if (band < 0 || band >= BandLimits::kNumBands)
        return;

    auto& block = blocks[(size_t) band];
    publish (block, { sampleRate, freq, q, gainDb, order, context });
    block.outstanding = true;
    wakeIfAsleep();
}

void MatchedDesignThread::cancelRequest (int band) noexcept
{
    if (band < 0 || band >= BandLimits::kNumBands)
        return;

    auto& block = blocks[(size_t) band];
    if (! block.outstanding)
        return;

    // A request without a rate supersedes the real one, so the thread skips its design if it
    // has not started yet; the unity answer is never handed over.
    publish (block, {});
    block.outstanding = false;
    wakeIfAsleep();
}

void MatchedDesignThread::cancelAllRequests() noexcept
{
    for (int band = 0; band < BandLimits::kNumBands; ++band)
        cancelRequest (band);
}

bool MatchedDesignThread::hasPendingRequests() const noexcept
{
    for (const auto& block : blocks)
        if (block.requestSequence.load (std::memory_order_acquire)
            != block.finishedSequence.load (std::memory_order_acquire))
            return true;

    return false;
}

bool MatchedDesignThread::scanOnce()
{
    bool foundWork = false;

    for (auto& block : blocks)
    {
        if (threadShouldExit())
            break;

        const int requested = block.requestSequence.load (std::memory_order_acquire);
        if (requested == block.finishedSequence.load (std::memory_order_relaxed))
            continue;

        const double sampleRate = block.sampleRate.load (std::memory_order_relaxed);
        const double freq = block.frequency.load (std::memory_order_relaxed);
        const double q = block.q.load (std::memory_order_relaxed);
        const float gainDb = block.gainDb.load (std::memory_order_relaxed);
        const int order = block.order.load (std::memory_order_relaxed);
        const int context = block.context.load (std::memory_order_relaxed);

        // No rate, no design: a unity result that is never applied (ok stays false).
        block.result = sampleRate > 0.0 ? designer.design (sampleRate, freq, q, gainDb, order)
                                        : Result {};
        block.answered = { sampleRate, freq, q, gainDb, order, context };
        block.finishedSequence.store (requested, std::memory_order_release);
        resultsGeneration.fetch_add (1, std::memory_order_release);
        foundWork = true;
    }

    return foundWork;
}

void MatchedDesignThread::run()
{
    while (! threadShouldExit())
    {
        if (scanOnce())
            continue;

        asleep.store (true, std::memory_order_seq_cst);
        std::atomic_thread_fence (std::memory_order_seq_cst);

        // A request posted before the flag went up found nobody to wake: look once more.
        if (scanOnce() || threadShouldExit())
        {
            asleep.store (false, std::memory_order_relaxed);
            continue;
        }

        while (sem_wait (&wake) != 0 && errno == EINTR)
            if (threadShouldExit())
                break;
        wakeCount.fetch_add (1, std::memory_order_relaxed);
    }
}
