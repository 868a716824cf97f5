#pragma once

#include "engine/WeaverEngine.h"

// One realisation of a bell band: either a high-order Butterworth parametric design (Orfanidis)
// made of prototype sections whose delays are band-pass transformed, or a cascade of matched
// biquads delivered by the background designer. Both channels run together: every state is a
// pair of doubles, lane 0 for channel 0 and lane 1 for channel 1.
class WeaverEngine::HpeqInstance
{
public:
    // Two double lanes (channel 0, channel 1); plain SSE2 arithmetic on x86-64.
    typedef double Lanes __attribute__ ((vector_size (16)));

    static constexpr int kMaxSecondOrder = 5;
    static constexpr int kMaxMatched = 6;

    // Prototype sections in the variable w. The processing substitutes
    //   w^-1 = z^-1 (c0 - z^-1) / (1 - c0 z^-1),   c0 = cos(2 pi f / fs),
    // which maps w = 1 to the centre f and w = -1 to 0 Hz and fs/2.
    struct FirstOrderSection { double b0 = 1, b1 = 0, a1 = 0; };        // (b0 + b1 w^-1) / (1 + a1 w^-1)
    struct SecondOrderSection { double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; };
    struct MatchedBiquad { double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; }; // in z, a0 = 1

    // Orfanidis Butterworth bell of the given order (1..10) and gain (dB) at freq with bandwidth
    // freq / q Hz; widen divides the bandwidth by 0.92. Cuts are the exact inverse of the boost.
    // Rewrites the coefficients only; states are kept.
    void designOrfanidis (double sampleRate, double freq, double q, double gainDb, int order, bool widen) noexcept;

    // Replaces the response by matched biquads (count clamped to 0..6) and sets the matched flag.
    void loadMatched (const MatchedBiquad* biquads, int count) noexcept;

    // Zeroes every state, clears the matched flag and the matched count; coefficients stay.
    void reset() noexcept;

    // Zeroes every state only; the design (including matched biquads) stays.
    void clearStates() noexcept;

    // One sample of both channels.
    inline Lanes processSample (Lanes x) noexcept;

    // Design (public so that response snapshots can evaluate a copy).
    double c0 = 1.0;
    bool hasFirstOrder = false;
    int numSecondOrder = 0;
    FirstOrderSection firstOrder;
    SecondOrderSection secondOrder[kMaxSecondOrder];
    bool matched = false;
    int numMatched = 0;
    MatchedBiquad matchedBiquads[kMaxMatched];

private:
    // A transformed delay element w^-1: a first-order all-pass (c0 - z^-1)/(1 - c0 z^-1) in
    // transposed form (state m) followed by a unit delay (state d).
    struct TransformedDelay
    {
        Lanes m {}, d {};

        Lanes output() const noexcept { return d; }

        void push (Lanes u, double c) noexcept
        {
            const Lanes t = c * u + m;
            m = c * t - u;
            d = t;
        }
    };

    TransformedDelay firstOrderDelay;
    TransformedDelay secondOrderDelays[kMaxSecondOrder][2];
    Lanes matchedState[kMaxMatched][2] {};
};

inline WeaverEngine::HpeqInstance::Lanes WeaverEngine::HpeqInstance::processSample (Lanes x) noexcept
{
    if (matched)
    {
        // Transposed direct form II: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y.
        for (int i = 0; i < numMatched; ++i)
        {
            const auto& c = matchedBiquads[i];
            auto& s = matchedState[i];
            const Lanes y = c.b0 * x + s[0];
            s[0] = c.b1 * x - c.a1 * y + s[1];
            s[1] = c.b2 * x - c.a2 * y;
            x = y;
        }
        return x;
    }

    const double c = c0;

    if (hasFirstOrder)
    {
        // Transposed form with the transformed delay: y = b0 x + D[b1 x - a1 y].
        const Lanes y = firstOrder.b0 * x + firstOrderDelay.output();
        firstOrderDelay.push (firstOrder.b1 * x - firstOrder.a1 * y, c);
        x = y;
    }

    for (int i = 0; i < numSecondOrder; ++i)
    {
        // Transposed direct form II with both delays transformed:
        // y = b0 x + D1; D1 <- b1 x - a1 y + D2; D2 <- b2 x - a2 y.
        const auto& s = secondOrder[i];
        auto& d = secondOrderDelays[i];
        const Lanes y = s.b0 * x + d[0].output();
        const Lanes u1 = s.b1 * x - s.a1 * y + d[1].output();
        const Lanes u2 = s.b2 * x - s.a2 * y;
        d[0].push (u1, c);
        d[1].push (u2, c);
        x = y;
    }
    return x;
}
