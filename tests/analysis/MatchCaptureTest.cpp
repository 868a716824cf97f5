// The capture on its own: the writer (an audio thread) and the drainer run at once, a capture
// stops by itself after a minute, and a rate change cancels one. Run under ThreadSanitizer too.

#include "analysis/MatchCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
bool waitForResult (MatchCapture& capture)
{
    for (int i = 0; i < 500 && ! capture.hasResult(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return capture.hasResult();
}
} // namespace

TEST (MatchCapture, StopsByItselfAfterAMinuteAndARateChangeCancels)
{
    MatchCapture capture;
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
    EXPECT_GE (capture.resultSeconds(), MatchCapture::kMaxSeconds - 0.2);
    EXPECT_LE (capture.resultSeconds(), MatchCapture::kMaxSeconds + 0.2);

    ASSERT_TRUE (capture.start (SemitoneAnalyser::Channel::Side));
    capture.prepare (16000.0);
    EXPECT_FALSE (capture.isBusy());
    EXPECT_FALSE (capture.hasResult());
}
