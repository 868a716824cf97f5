#pragma once

#include "analysis/SemitoneAnalyser.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// Learning a spectrum from the plug-in's input while the host plays, for the match: the audio
// thread only copies the input into a lock-free ring (no allocation, no lock, no wait: when the
// ring is full the samples are dropped and counted); a thread of the capture's own drains it into
// a SemitoneAnalyser every 20 ms. Up to kMaxSeconds of audio, then it stops by itself.
//
// Message thread: start(), finish(), cancel(), prepare(), and reading the result once
// hasResult() says so (the thread publishes it with a release store and is done with it then).
// Any thread: the progress readings. The editor never waits on the capture.
class MatchCapture
{
public:
    static constexpr double kMaxSeconds = 60.0;
    static constexpr int kRingFrames = 1 << 18;   // 1.4 s at 192 kHz

    MatchCapture();
    ~MatchCapture();

    // The rate the input comes at; a capture under way is cancelled (it would mix two rates).
    void prepare (double sampleRate);

    // Begins a capture of the input's mid or side. False while an earlier capture is still
    // being finished. The ring is allocated here on first use.
    bool start (SemitoneAnalyser::Channel);
    // Stops taking input; the result follows once the ring is drained (hasResult()).
    void finish();
    // Stops and forgets.
    void cancel();

    // Audio thread.
    void push (const float* left, const float* right, int numSamples) noexcept;

    bool isCapturing() const noexcept { return armed.load (std::memory_order_acquire); }
    bool isBusy() const noexcept;                         // capturing or finishing
    double elapsedSeconds() const noexcept;               // of input taken
    float takePeakDb() noexcept;                          // the input's peak since the last call
    long long droppedSamples() const noexcept { return dropped.load (std::memory_order_relaxed); }

    bool hasResult() const noexcept { return resultReady.load (std::memory_order_acquire); }
    // The spectrum learnt and how much of it counted; only valid while hasResult().
    const std::array<double, SemitoneAnalyser::kNumBands>& resultDb() const noexcept { return levels; }
    double resultCountedSeconds() const noexcept { return counted; }
    double resultSeconds() const noexcept { return seen; }

private:
    class Drainer;
    void drain();
    void publish();

    std::unique_ptr<Drainer> thread;
    std::vector<float> ringLeft, ringRight;
    std::atomic<bool> armed { false }, stopRequested { false }, resultReady { false };
    std::atomic<long long> written { 0 }, consumed { 0 }, dropped { 0 }, taken { 0 }, limit { 0 };
    std::atomic<float> peak { 0.0f };
    std::atomic<double> rate { 48000.0 };
    long long readPosition = 0;                     // the drainer's own

    std::unique_ptr<SemitoneAnalyser> analyser;     // the drainer's while busy
    std::array<double, SemitoneAnalyser::kNumBands> levels {};
    double counted = 0.0, seen = 0.0;
};
