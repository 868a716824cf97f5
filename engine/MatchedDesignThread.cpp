#include "engine/MatchedDesignThread.h"

MatchedDesignThread::MatchedDesignThread()
    : juce::Thread ("WREN MatchedBell")
{
    startThread (juce::Thread::Priority::background);
}

MatchedDesignThread::~MatchedDesignThread()
{
    stopThread (kStopTimeoutMs);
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
        if (! scanOnce())
            wait (kIdleWaitMs);
}
