#pragma once

#include "engine/MatchedBellDesigner.h"
#include "engine/BandLimits.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <semaphore.h>

// Runs matched bell designs off the audio thread. The audio thread posts requests per band and
// collects finished results at the start of each block; the two sides meet only through
// sequence numbers and one generation counter, never a lock.
//
// Per band: the audio thread writes the request fields, then increments the request sequence
// (release). The design thread reads the sequence (acquire) and the fields, designs, writes the
// result, then publishes the sequence it answered as the finished sequence and bumps the
// generation (release). A result is handed over only when it answers the newest request, so the
// design thread is idle on that band while the audio thread reads it.
//
// With nothing to design the thread sleeps on a semaphore until a request comes: an instance at
// rest costs no wake-ups. Posting a semaphore takes no lock and never waits (an atomic add, and a
// wake-up call to the kernel when the thread sleeps), so the audio thread may do it.
class MatchedDesignThread final : public juce::Thread
{
public:
    using Result = MatchedBellDesigner::Result;

    static constexpr int kStopTimeoutMs = 2000;

    // Allocates the designer's workspace and starts the thread at background priority.
    MatchedDesignThread();

    // Stops the thread, waiting up to 2000 ms.
    ~MatchedDesignThread() override;

    // What a design was asked for. The context is the caller's own tag for everything else the
    // design was made under (for the engine: its prepare epoch and EQ mode); it comes back with
    // the answer so that the caller can drop answers made for a state that is gone.
    struct Request
    {
        double sampleRate = 0.0;
        double frequency = 0.0;
        double q = 0.0;
        float gainDb = 0.0f;
        int order = 1;
        int context = 0;
    };

    // Audio thread. Band indices outside 0..120 are ignored. Wakes the thread if it sleeps.
    void postRequest (int band, double sampleRate, double freq, double q, float gainDb,
                      int order, int context = 0) noexcept;

    // Audio thread. Withdraws the band's outstanding request: its answer, finished or not, is
    // never handed over, and a design that has not started yet is skipped (the thread answers
    // the withdrawal with a unity result at once). Does nothing when no answer is outstanding.
    void cancelRequest (int band) noexcept;
    void cancelAllRequests() noexcept;

    // Audio thread, once per block. When any design finished since the last call, hands every
    // band whose newest request has been answered and not yet taken over to
    // fn (int band, const Result&, const Request& answered), in ascending band order. fn decides
    // whether to apply it.
    template <typename Fn>
    void collect (Fn&& fn) noexcept
    {
        const int generation = resultsGeneration.load (std::memory_order_acquire);
        if (generation == lastGenerationSeen)
            return;

        lastGenerationSeen = generation;

        for (int band = 0; band < BandLimits::kNumBands; ++band)
        {
            auto& block = blocks[(size_t) band];
            if (! block.outstanding)
                continue;

            const int finished = block.finishedSequence.load (std::memory_order_acquire);
            if (finished == block.requestSequence.load (std::memory_order_relaxed)
                && finished != block.appliedSequence)
            {
                block.appliedSequence = finished;
                block.outstanding = false;
                fn (band, static_cast<const Result&> (block.result), static_cast<const Request&> (block.answered));
            }
        }
    }

    // True while any band has a request without a stored answer (for tests and diagnostics).
    bool hasPendingRequests() const noexcept;

    // How many times the thread has woken from its sleep (for tests and diagnostics).
    int getWakeCount() const noexcept { return wakeCount.load (std::memory_order_relaxed); }

    void run() override;

private:
    struct RequestBlock
    {
        std::atomic<int> requestSequence { 0 };    // audio thread writes
        std::atomic<int> finishedSequence { 0 };   // design thread writes
        int appliedSequence = 0;                   // audio thread only
        bool outstanding = false;                  // audio thread only: an answer is still wanted

        // Request fields: atomics so that a request overwritten while being read is a stale
        // read (its answer is never applied) rather than a data race.
        std::atomic<double> sampleRate { 0.0 };
        std::atomic<double> frequency { 0.0 };
        std::atomic<double> q { 0.0 };
        std::atomic<float> gainDb { 0.0f };
        std::atomic<int> order { 1 };
        std::atomic<int> context { 0 };

        Result result;                             // design thread writes
        Request answered;                          // design thread writes: what result was made for
    };

    static_assert (std::atomic<double>::is_always_lock_free, "request fields must be lock-free");

    void publish (RequestBlock& block, const Request& request) noexcept;
    void wakeIfAsleep() noexcept;

    // Designs every band with a pending request once; true when any was found.
    bool scanOnce();

    MatchedBellDesigner designer;
    std::array<RequestBlock, BandLimits::kNumBands> blocks;
    std::atomic<int> resultsGeneration { 0 };
    int lastGenerationSeen = 0;                    // audio thread only

    sem_t wake;
    std::atomic<bool> asleep { false };            // set by the thread before it sleeps, cleared by whoever wakes it
    std::atomic<int> wakeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (MatchedDesignThread)
};
