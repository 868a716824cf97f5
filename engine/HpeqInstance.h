#pragma once

#include "engine/BandLimits.h"

#include <cmath>
#include <limits>

// One realisation of a bell band: either a high-order Butterworth parametric design (Orfanidis)
// or a cascade of matched biquads delivered by the background designer. Both channels run
// together: every state is a pair of doubles, lane 0 for channel 0 and lane 1 for channel 1.
class HpeqInstance
{
public:
    // Two double lanes (channel 0, channel 1); plain SSE2 arithmetic on x86-64.
    typedef double Lanes __attribute__ ((vector_size (16)));

    static constexpr int kMaxSecondOrder = 5;
    static constexpr int kMaxMatched = 6;
    static constexpr int kMaxCascade = 10;

    // Prototype sections in the variable w. The bell is the prototype with
    //   w^-1 = z^-1 (c0 - z^-1) / (1 - c0 z^-1),   c0 = cos(2 pi f / fs),
    // which maps w = 1 to the centre f and w = -1 to 0 Hz and fs/2.
    struct FirstOrderSection { double b0 = 1, b1 = 0, a1 = 0; };        // (b0 + b1 w^-1) / (1 + a1 w^-1)
    struct SecondOrderSection { double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; };
    // (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
    struct Biquad { double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; };
    using MatchedBiquad = Biquad;

    // Orfanidis Butterworth bell of the given order (1..10) and gain (dB) at freq with bandwidth
    // freq / q Hz; widen divides the bandwidth by 0.92. Cuts are the exact inverse of the boost.
    // Rewrites the coefficients only; states are kept.
    void designOrfanidis (double sampleRate, double freq, double q, double gainDb, int order, bool widen) noexcept;

    // Replaces the response by matched biquads (count clamped to 0..6) and sets the matched flag.
    void loadMatched (const Biquad* biquads, int count) noexcept;

    // Zeroes every state, clears the matched flag and the matched count; coefficients stay.
    void reset() noexcept;

    // Zeroes every state only; the design (including matched biquads) stays.
    void clearStates() noexcept;

    // One sample of both channels.
    inline Lanes processSample (Lanes x) noexcept;

    // Runs samples from in to out (may alias; in1/out1 null for one channel), narrowed with
    // finishSample. Stops after a sample whose output was not finite: that sample passes its
    // input through (per channel), the states are zeroed and failed is set; the design stays.
    // Returns the number of samples written.
    int processSteady (const float* in0, const float* in1, float* out0, float* out1, int n,
                       bool wetOn, float wet, bool& failed) noexcept;

    // Narrows a filter output to float; NaN or beyond the float range gives the input back. With
    // the Punchy wet factor on: x + (y - x) wet.
    static float finishSample (double y, float x, bool wetOn, float wet) noexcept
    {
        auto out = (float) y;
        if (! (std::abs (out) <= std::numeric_limits<float>::max()))
            out = x;
        if (wetOn)
            out = x + (out - x) * wet;
        return out;
    }

    // Design (public so that response snapshots can evaluate a copy).
    double c0 = 1.0;
    bool hasFirstOrder = false;
    int numSecondOrder = 0;
    FirstOrderSection firstOrder;
    SecondOrderSection secondOrder[kMaxSecondOrder];
    bool matched = false;
    int numMatched = 0;
    Biquad matchedBiquads[kMaxMatched];

    // The transformed design as z-domain biquads, one per prototype pole: each second-order
    // section gives two, the first-order section one. This is what runs.
    int numCascade = 0;
    Biquad cascade[kMaxCascade];

    // The biquads that run now (matched or transformed) and their states, s1 and s2 per biquad.
    const Biquad* runningBiquads() const noexcept { return matched ? matchedBiquads : cascade; }
    int runningCount() const noexcept { return matched ? numMatched : numCascade; }
    Lanes* runningState (int i) noexcept { return matched ? matchedState[i] : cascadeState[i]; }

private:
    void buildCascade() noexcept;

    Lanes cascadeState[kMaxCascade][2] {};
    Lanes matchedState[kMaxMatched][2] {};
};

inline HpeqInstance::Lanes HpeqInstance::processSample (Lanes x) noexcept
{
    const Biquad* bq = matched ? matchedBiquads : cascade;
    auto* state = matched ? matchedState : cascadeState;
    const int count = matched ? numMatched : numCascade;

    // Transposed direct form II: y = b0 x + s1; s1 = b1 x + s2 - a1 y; s2 = b2 x - a2 y.
    for (int i = 0; i < count; ++i)
    {
        const auto& c = bq[i];
        auto& s = state[i];
        const Lanes y = c.b0 * x + s[0];
        s[0] = (c.b1 * x + s[1]) - c.a1 * y;
        s[1] = c.b2 * x - c.a2 * y;
        x = y;
    }
    return x;
}
