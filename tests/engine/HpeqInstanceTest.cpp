// A bell instance on its own: matched biquads, the Orfanidis design and the overflow guard.

#include "engine/HpeqInstance.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;
using Instance = HpeqInstance;

namespace
{
// Sends a unit impulse through the left channel in place and returns that channel; the right
// channel stays silent, the flag passed as false and the gain as 1.
std::vector<float> instanceImpulse (Instance& instance, int length)
{
    std::vector<float> left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
    left[0] = 1.0f;
    bool failed = false;
    int done = 0;
    // processSteady reports how many samples it handled, so the loop calls it again from that
    // point until all of them are done.
    while (done < length)
        done += instance.processSteady (left.data() + done, right.data() + done, left.data() + done,
                                        right.data() + done, length - done, false, 1.0f, failed);
    return left;
}
} // namespace

TEST (HpeqInstance, MatchedBiquadsRunInSeriesUntilReset)
{
    // Two resonant low-pass biquads in z: (1 + 2z^-1 + z^-2) g / (1 + a1 z^-1 + a2 z^-2).
    Instance::Biquad biquads[2];
    const double fs = 48000.0;
    const double poles[2][2] = { { 0.95, 0.3 }, { 0.9, 0.8 } }; // radius, angle
    for (int i = 0; i < 2; ++i)
    {
        // These put the poles at radius r and angle ±θ: for r = 0.95 and θ = 0.3, a1 ≈ -1.815 and
        // a2 = 0.9025.
        const double a1 = -2.0 * poles[i][0] * std::cos (poles[i][1]);
        const double a2 = poles[i][0] * poles[i][0];
        // The numerator 1 + 2z^-1 + z^-2 sums to 4 at z = 1, so this g gives each biquad unity
        // gain at DC.
        const double g = (1.0 + a1 + a2) / 4.0;
        biquads[i] = { g, 2.0 * g, g, a1, a2 };
    }

    Instance instance;
    instance.designOrfanidis (fs, 1000.0, 1.0, 6.0, 2, false);
    instance.reset();
    // The loaded biquads replace the Orfanidis sections until the next reset, as the second half
    // of the test shows.
    instance.loadMatched (biquads, 2);
    EXPECT_TRUE (instance.matched);
    const auto ir = instanceImpulse (instance, 8192);
    for (double f = 50.0; f < 20000.0; f *= 1.7)
    {
        std::complex<double> h = 1.0;
        for (const auto& b : biquads)
        {
            const double c[6] = { b.b0, b.b1, b.b2, 1.0, b.a1, b.a2 };
            h *= biquadResponse (c, f, fs);
        }
        // The measured response must equal the product of both biquads within 0.001 dB, at
        // frequencies stepping by 1.7 times from 50 Hz.
        EXPECT_NEAR (responseDb (ir, f, fs), toDb (std::abs (h)), 0.001) << f;
    }

    // Back to the Orfanidis design once reset.
    instance.reset();
    EXPECT_FALSE (instance.matched);
    const auto bell = instanceImpulse (instance, 8192);
    EXPECT_NEAR (responseDb (bell, 1000.0, fs), 6.0, 0.001);
    EXPECT_NEAR (responseDb (bell, 1400.0, fs), bellDb (1400.0, fs, 1000.0, 1.0, 6.0, 2), 0.001);
}

TEST (HpeqInstance, NonFiniteOutputPassesTheInputAndStops)
{
    Instance instance;
    instance.designOrfanidis (48000.0, 1000.0, 1.0, 12.0, 4, false);
    std::vector<float> left { 1.0f, std::numeric_limits<float>::infinity(), 0.5f, 0.25f };
    std::vector<float> right { 0.5f, 0.5f, 0.5f, 0.5f };
    const auto input = left;
    bool failed = false;
    const int done = instance.processSteady (left.data(), right.data(), left.data(), right.data(), 4, false, 1.0f, failed);
    EXPECT_TRUE (failed);
    // The call stops at the sample whose output is not finite, and that sample is counted, giving
    // 2 of 4.
    EXPECT_EQ (done, 2);
    EXPECT_EQ (left[1], input[1]); // the bad sample passes through
    EXPECT_TRUE (std::isfinite (right[1]));
}
