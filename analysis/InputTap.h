#pragma once

#include "analysis/ResonanceFinder.h"
#include "analysis/SemitoneAnalyser.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The plug-in's input, listened to off the audio thread: the match's capture (a long-term
// spectrum of up to a minute) and the live resonance finder. The audio thread only copies the
// input into one lock-free ring, and only while one of them listens (no allocation, no lock, no
// wait: a full ring drops samples and counts them); a thread of the tap's own drains it every
// 20 ms into whichever listens. Nothing runs while neither does.
//
// Message thread: the capture's start(), finish(), cancel(), setFinding(), prepare(), and reading
// the capture's result once hasResult() says so (published with a release store, and left alone
// by the thread from then on). Any thread: the progress readings and findings().
class InputTap
{
public:
    static constexpr double kMaxSeconds = 60.0;
    static constexpr int kRingFrames = 1 << 18;   // 1.4 s at 192 kHz
    static constexpr double kFindingsSeconds = 0.1; // the finder's candidates, at most 10 times a second

    InputTap();
    ~InputTap();

    // The rate the input comes at; what listens is stopped (it would mix two rates).
    void prepare (double sampleRate);

    // Capture. start(): false while an earlier capture is still being finished; the ring is
    // allocated here on first use. finish(): stops taking input, the result follows (hasResult()).
    bool start (SemitoneAnalyser::Channel);
    void finish();
    void cancel();
    bool isCapturing() const noexcept { return captureArmed.load (std::memory_order_acquire); }
    bool isBusy() const noexcept { return captureState.load (std::memory_order_acquire) == Running; }
    double elapsedSeconds() const noexcept;               // of input taken by the capture
    float takePeakDb() noexcept;                          // the input's peak since the last call
    long long droppedSamples() const noexcept { return dropped.load (std::memory_order_relaxed); }
    bool hasResult() const noexcept { return captureState.load (std::memory_order_acquire) == Done; }
    const std::array<double, SemitoneAnalyser::kNumBands>& resultDb() const noexcept { return levels; }
    double resultCountedSeconds() const noexcept { return counted; }
    double resultSeconds() const noexcept { return seen; }

    // The live resonance finder (the last 3 s of input).
    void setFinding (bool on);
    bool isFinding() const noexcept { return findArmed.load (std::memory_order_acquire); }
    // The newest candidates (empty while off) and a number that changes with each publication.
    std::vector<ResonanceFinder::Candidate> findings() const;
    unsigned findingsSequence() const noexcept { return findSequence.load (std::memory_order_acquire); }

    // Audio thread.
    void push (const float* left, const float* right, int numSamples) noexcept;

private:
    enum CaptureState { Idle, Running, Done };
    class Drainer;
    void ensureRing();
    void ensureThread();
    void stopThread();
    bool drain();   // false when nothing listens any more
    void publishFindings();

    std::unique_ptr<Drainer> thread;
    std::vector<float> ringLeft, ringRight;
    std::atomic<bool> captureArmed { false }, findArmed { false };
    std::atomic<int> captureState { Idle };
    std::atomic<long long> written { 0 }, consumed { 0 }, dropped { 0 };
    std::atomic<long long> captureFrom { 0 }, captureTo { 0 };
    std::atomic<float> peak { 0.0f };
    std::atomic<double> rate { 48000.0 };
    long long readPosition = 0;                     // the drainer's own

    std::unique_ptr<SemitoneAnalyser> analyser;     // the drainer's while a capture runs
    std::array<double, SemitoneAnalyser::kNumBands> levels {};
    double counted = 0.0, seen = 0.0;

    std::unique_ptr<ResonanceFinder> finder;        // the drainer's while finding
    long long findingsDue = 0;
    // Published candidates: a sequence lock over relaxed atomics (odd while written).
    struct Slot
    {
        std::atomic<int> band { 0 };
        std::atomic<float> prominence { 0.0f }, persistence { 0.0f };
    };
    std::array<Slot, ResonanceFinder::kMaxCandidates> slots;
    std::atomic<int> slotCount { 0 };
    std::atomic<unsigned> findSequence { 0 };
};
