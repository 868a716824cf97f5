#include "engine/MatchedDesignThread.h"

WeaverEngine::MatchedDesignThread::MatchedDesignThread()
    : juce::Thread ("WREN MatchedBell")
{
    startThread (juce::Thread::Priority::background);
}

WeaverEngine::MatchedDesignThread::~MatchedDesignThread()
{
    stopThread (kStopTimeoutMs);
}

void WeaverEngine::MatchedDesignThread::postRequest (int band, double sampleRate, double freq,
                                                     double q, float gainDb, int order) noexcept
{
    if (band < 0 || band >= WeaverEngine::kNumBands)
        return;

    auto& block = blocks[(size_t) band];
    block.sampleRate.store (sampleRate, std::memory_order_relaxed);
    block.frequency.store (freq, std::memory_order_relaxed);
    block.q.store (q, std::memory_order_relaxed);
    block.gainDb.store (gainDb, std::memory_order_relaxed);
    block.order.store (order, std::memory_order_relaxed);
    block.requestSequence.fetch_add (1, std::memory_order_release);
}

bool WeaverEngine::MatchedDesignThread::hasPendingRequests() const noexcept
{
    for (const auto& block : blocks)
        if (block.requestSequence.load (std::memory_order_acquire)
            != block.finishedSequence.load (std::memory_order_acquire))
            return true;

    return false;
}

bool WeaverEngine::MatchedDesignThread::scanOnce()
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

        // No rate, no design: a unity result that is never applied (ok stays false).
        block.result = sampleRate > 0.0 ? designer.design (sampleRate, freq, q, gainDb, order)
                                        : Result {};
        block.finishedSequence.store (requested, std::memory_order_release);
        resultsGeneration.fetch_add (1, std::memory_order_release);
        foundWork = true;
    }

    return foundWork;
}

void WeaverEngine::MatchedDesignThread::run()
{
    while (! threadShouldExit())
        if (! scanOnce())
            wait (kIdleWaitMs);
}
