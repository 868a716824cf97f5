// The capture on its own: the writer (an audio thread) and the drainer run at once, a capture
// stops by itself after a minute, and a rate change cancels one. Run under ThreadSanitizer too.

#include "analysis/InputTap.h"
#include "tests/analysis/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <atomic>
#include <vector>

namespace
{
bool waitForResult (InputTap& capture)
{
    for (int i = 0; i < 500 && ! capture.hasResult(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return capture.hasResult();
}
} // namespace

TEST (InputTap, StopsByItselfAfterAMinuteAndARateChangeCancels)
{
    InputTap capture;
    capture.prepare (8000.0);
    ASSERT_TRUE (capture.start (SemitoneAnalyser::Channel::Mid));
    std::vector<float> tone (800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * (float) std::sin (0.3 * (double) i);
    // An audio thread feeds it while this one reads the progress, as the editor does.
    std::thread audio ([&]
    {
        for (int k = 0; k < 650 && capture.isCapturing(); ++k) // up to 65 s, 100 ms at a time
        {
            capture.push (tone.data(), nullptr, (int) tone.size());
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    double elapsed = 0.0;
    for (int i = 0; i < 15000 && ! capture.hasResult(); ++i)
    {
        elapsed = std::max (elapsed, capture.elapsedSeconds());
        capture.takePeakDb();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    audio.join();
    EXPECT_GT (elapsed, 1.0);
    ASSERT_TRUE (waitForResult (capture));
    EXPECT_FALSE (capture.isCapturing());
    EXPECT_GE (capture.resultSeconds(), InputTap::kMaxSeconds - 0.2);
    EXPECT_LE (capture.resultSeconds(), InputTap::kMaxSeconds + 0.2);

    ASSERT_TRUE (capture.start (SemitoneAnalyser::Channel::Side));
    capture.prepare (16000.0);
    EXPECT_FALSE (capture.isBusy());
    EXPECT_FALSE (capture.hasResult());
}

// The live finder beside a capture: an audio thread feeds pink noise with a steady A4 well over it;
// within the finder's three seconds the findings name band 53, the capture still gets its audio,
// and off means no findings.
TEST (InputTap, TheLiveFinderAndACaptureListenTogether)
{
    const double rate = 48000.0;
    InputTap tap;
    tap.prepare (rate);
    auto signal = AnalysisTestSignals::pinkNoise (rate, 18, 1, 0.05, 9);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += (float) (0.05 * std::sin (2.0 * 3.14159265358979 * 440.0 * (double) i / rate));
    EXPECT_TRUE (tap.findings().empty());

    tap.setFinding (true);
    ASSERT_TRUE (tap.start (SemitoneAnalyser::Channel::Mid));
    const auto firstSequence = tap.findingsSequence();
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        size_t at = 0;
        while (! stop.load())
        {
            tap.push (signal.data() + at, nullptr, 480);
            at = (at + 480) % (signal.size() - 480);
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // ~ real time x 5
        }
    });

    bool found = false;
    for (int i = 0; i < 1500 && ! found; ++i)
    {
        for (const auto& c : tap.findings())
            found = found || c.band == 53;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    EXPECT_TRUE (found);
    EXPECT_NE (tap.findingsSequence(), firstSequence);

    for (int i = 0; i < 500 && tap.elapsedSeconds() < 1.5; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    tap.finish();
    for (int i = 0; i < 500 && ! tap.hasResult(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_TRUE (tap.hasResult());
    EXPECT_GT (tap.resultCountedSeconds(), 1.0);
    EXPECT_TRUE (tap.isFinding()); // the capture ending leaves the finder listening

    tap.setFinding (false);
    stop.store (true);
    audio.join();
    EXPECT_TRUE (tap.findings().empty());
}
