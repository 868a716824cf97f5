// Learning the input's spectrum while the host plays: the processor's audio thread only copies
// (no heap), a thread of the capture's own analyses, and the result is the input's spectrum.

#include "tests/common/AllocationCounter.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
bool waitForResult (InputTap& capture)
{
    for (int i = 0; i < 500 && ! capture.hasResult(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return capture.hasResult();
}
} // namespace

TEST (InputTap, LearnsTheInputWithoutTouchingTheHeapOnTheAudioThread)
{
    PreparedProcessor p (2, 48000.0, 256);
    auto& capture = p.processor->inputTap;
    ASSERT_TRUE (capture.start (SemitoneAnalyser::Channel::Mid));
    EXPECT_FALSE (capture.start (SemitoneAnalyser::Channel::Mid)); // one at a time

    juce::AudioBuffer<float> b (2, 256);
    juce::MidiBuffer midi;
    long long n = 0;
    std::size_t heapCalls = 0;
    for (int block = 0; block < 48000 * 3 / 256; ++block)
    {
        for (int i = 0; i < 256; ++i, ++n)
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) n / 48000.0));
        AllocationCounter::Scope scope;
        p.processor->processBlock (b, midi);
        heapCalls += scope.count();
        if (block % 16 == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1)); // roughly as a host paces it
    }
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_NEAR (capture.elapsedSeconds(), 3.0, 0.01);
    EXPECT_GT (capture.takePeakDb(), -7.0f);

    capture.finish();
    ASSERT_TRUE (waitForResult (capture));
    EXPECT_EQ (capture.droppedSamples(), 0);
    EXPECT_NEAR (capture.resultCountedSeconds(), 3.0, 0.11);
    const auto& db = capture.resultDb();
    EXPECT_NEAR (db[53], 10.0 * std::log10 (0.125), 0.5); // A4 holds the sine's mean square
    EXPECT_LT (db[45], db[53] - 40.0);
}
