#include "engine/HpeqInstance.h"

#include "engine/BandDesignRules.h"
#include "engine/SampleLanes.h"
#include "engine/kernels/SectionKernels.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include <immintrin.h>

#include <juce_core/juce_core.h>

void HpeqInstance::designOrfanidis (double sampleRate, double freq, double q, double gainDb,
                                                  int order, bool widen) noexcept
{
    const int n = std::clamp (order, 1, 10);

    // Butterworth parametric design with reference gain 1 and bandwidth gain GB^2 = G, so the
    // band edges sit at half the dB gain.
    const double G = std::pow (10.0, std::abs (gainDb) / 20.0);
    const double gb2 = G;
    const double epsilon = std::sqrt ((G * G - gb2) / (gb2 - 1.0));

    double dw = juce::MathConstants<double>::twoPi * (freq / std::max (q, 0.1)) / sampleRate;
    if (widen)
        dw /= BandDesignRules::kModernBandwidthScale;
    dw = std::min (dw, BandDesignRules::kMaxBellBandwidth);

    c0 = std::cos (juce::MathConstants<double>::twoPi * freq / sampleRate);

    const double g = std::pow (G, 1.0 / n);
    const double beta = std::pow (epsilon, -1.0 / n) * std::tan (dw / 2.0);
    const double g2b2 = g * g * beta * beta;
    const double b2 = beta * beta;
    const bool cut = gainDb < 0.0;

    numSecondOrder = n / 2;
    for (int i = 1; i <= numSecondOrder; ++i)
    {
        const double s = std::sin ((2 * i - 1) * juce::MathConstants<double>::pi / (2.0 * n));
        const double D = b2 + 2.0 * s * beta + 1.0;
        double nb0 = (g2b2 + 2.0 * g * s * beta + 1.0) / D;
        double nb1 = 2.0 * (g2b2 - 1.0) / D;
        double nb2 = (g2b2 - 2.0 * g * s * beta + 1.0) / D;
        double da1 = 2.0 * (b2 - 1.0) / D;
        double da2 = (b2 - 2.0 * s * beta + 1.0) / D;

        auto& sec = secondOrder[i - 1];
        if (cut)
        {
            // Inverse section: swap numerator and denominator, renormalise to a0 = 1.
            sec.b0 = 1.0 / nb0;
            sec.b1 = da1 / nb0;
            sec.b2 = da2 / nb0;
            sec.a1 = nb1 / nb0;
            sec.a2 = nb2 / nb0;
        }
        else
        {
            sec.b0 = nb0;
            sec.b1 = nb1;
            sec.b2 = nb2;
            sec.a1 = da1;
            sec.a2 = da2;
        }
    }

    hasFirstOrder = (n % 2) != 0;
    if (hasFirstOrder)
    {
        const double nb0 = (g * beta + 1.0) / (beta + 1.0);
        const double nb1 = (g * beta - 1.0) / (beta + 1.0);
        const double da1 = (beta - 1.0) / (beta + 1.0);
        if (cut)
        {
            firstOrder.b0 = 1.0 / nb0;
            firstOrder.b1 = da1 / nb0;
            firstOrder.a1 = nb1 / nb0;
        }
        else
        {
            firstOrder.b0 = nb0;
            firstOrder.b1 = nb1;
            firstOrder.a1 = da1;
        }
    }

    buildCascade();
}

namespace
{
using Complex = std::complex<double>;
using Lanes = HpeqInstance::Lanes;

// A real quadratic factor 1 + c1 z^-1 + c2 z^-2 and one of its roots (for pairing).
struct Quadratic
{
    double c1 = 0, c2 = 0;
    Complex root;
};

// Roots of z^2 - c0 (1 + lambda) z + lambda: the image of the prototype factor (1 - lambda w^-1)
// under the band-pass substitution (the common 1 - c0 z^-1 cancels between numerator and denominator).
void transformedRoots (Complex lambda, double c0, Complex& r1, Complex& r2) noexcept
{
    const Complex b = c0 * (1.0 + lambda);
    const Complex d = std::sqrt (b * b - 4.0 * lambda);
    // The larger root from the sum without cancellation, the other from the product.
    r1 = 0.5 * (std::abs (b + d) >= std::abs (b - d) ? b + d : b - d);
    r2 = std::abs (r1) > 0.0 ? lambda / r1 : 0.5 * (b - d);
}

Quadratic fromConjugatePair (Complex r) noexcept
{
    return { -2.0 * r.real(), std::norm (r), r };
}

// The two real quadratics in z^-1 that a prototype factor pair (1 - l1 w^-1)(1 - l2 w^-1) becomes.
void transformPair (Complex l1, Complex l2, double c0, Quadratic out[2]) noexcept
{
    if (std::abs (l1.imag()) > 0.0)
    {
        // Conjugate pair: the images of l1 and of conj(l1) are conjugates; pair each root with
        // its conjugate.
        Complex r1, r2;
        transformedRoots (l1, c0, r1, r2);
        out[0] = fromConjugatePair (r1);
        out[1] = fromConjugatePair (r2);
        return;
    }

    // Real prototype roots: each image is already a real quadratic.
    const Complex ls[2] = { l1, l2 };
    for (int i = 0; i < 2; ++i)
    {
        const double l = ls[i].real();
        Complex r1, r2;
        transformedRoots (l, c0, r1, r2);
        out[i] = { -c0 * (1.0 + l), l, r1 };
    }
}

// Roots l of a + b l + c l^2 = 0 written as factors (1 - l1 x)(1 - l2 x) of a + b x + c x^2 (a != 0)
// are the roots of a l^2 + b l + c.
void factorRoots (double a, double b, double c, Complex& l1, Complex& l2) noexcept
{
    const Complex d = std::sqrt (Complex (b * b - 4.0 * a * c, 0.0));
    const Complex bb (b, 0.0);
    const Complex q = -0.5 * (std::abs (bb + d) >= std::abs (bb - d) ? bb + d : bb - d);
    l1 = q / a;
    l2 = std::abs (q) > 0.0 ? Complex (c, 0.0) / q : -bb / a - l1;
}
} // namespace

void HpeqInstance::buildCascade() noexcept
{
    numCascade = 0;

    if (hasFirstOrder)
    {
        // (b0 + b1 w^-1) / (1 + a1 w^-1) = b0 (1 - ln w^-1) / (1 - ld w^-1).
        const double ln = -firstOrder.b1 / firstOrder.b0;
        const double ld = -firstOrder.a1;
        auto& bq = cascade[numCascade++];
        bq.b0 = firstOrder.b0;
        bq.b1 = firstOrder.b0 * (-c0 * (1.0 + ln));
        bq.b2 = firstOrder.b0 * ln;
        bq.a1 = -c0 * (1.0 + ld);
        bq.a2 = ld;
    }

    for (int i = 0; i < numSecondOrder; ++i)
    {
        const auto& s = secondOrder[i];
        Complex n1, n2, d1, d2;
        factorRoots (s.b0, s.b1, s.b2, n1, n2);
        factorRoots (1.0, s.a1, s.a2, d1, d2);

        Quadratic num[2], den[2];
        transformPair (n1, n2, c0, num);
        transformPair (d1, d2, c0, den);

        // Each pole pair takes the zero pair nearest to it; the section gain goes to the first.
        const bool swap = std::abs (den[0].root - num[1].root) < std::abs (den[0].root - num[0].root);
        for (int k = 0; k < 2; ++k)
        {
            const auto& zn = num[swap ? 1 - k : k];
            const double gain = k == 0 ? s.b0 : 1.0;
            auto& bq = cascade[numCascade++];
            bq.b0 = gain;
            bq.b1 = gain * zn.c1;
            bq.b2 = gain * zn.c2;
            bq.a1 = den[k].c1;
            bq.a2 = den[k].c2;
        }
    }
}

void HpeqInstance::loadMatched (const Biquad* biquads, int count) noexcept
{
    numMatched = std::clamp (count, 0, kMaxMatched);
    for (int i = 0; i < numMatched; ++i)
        matchedBiquads[i] = biquads[i];
    matched = true;
}

void HpeqInstance::clearStates() noexcept
{
    for (auto& state : cascadeState)
        state[0] = state[1] = Lanes {};
    for (auto& state : matchedState)
        state[0] = state[1] = Lanes {};
}

void HpeqInstance::reset() noexcept
{
    clearStates();
    matched = false;
    numMatched = 0;
}

//==============================================================================
namespace
{
inline bool bothFinite (Lanes y) noexcept
{
    // y - y is 0 for finite y and NaN for infinities and NaN.
    const Lanes z = y - y;
    return z[0] == 0.0 && z[1] == 0.0;
}

// The channels whose output is not finite take their input instead.
inline Lanes passNonFinite (Lanes y, float x0, float x1) noexcept
{
    if (! std::isfinite (y[0]))
        y[0] = x0;
    if (! std::isfinite (y[1]))
        y[1] = x1;
    return y;
}

// No biquads: the input passes (narrowed and wet-scaled exactly as a filter output would be).
int runEmpty (const float* in0, const float* in1, float* out0, float* out1, int n, bool wetOn, float wet) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out0[i] = HpeqInstance::finishSample (in0[i], in0[i], wetOn, wet);
        if (out1 != nullptr)
            out1[i] = HpeqInstance::finishSample (in1[i], in1[i], wetOn, wet);
    }
    return n;
}
} // namespace

namespace
{
using Biquad = HpeqInstance::Biquad;

#define VELA_CASCADE_SWITCH \
    switch (count) \
    { \
        case 1: return runCascade<1> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 2: return runCascade<2> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 3: return runCascade<3> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 4: return runCascade<4> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 5: return runCascade<5> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 6: return runCascade<6> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 7: return runCascade<7> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 8: return runCascade<8> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 9: return runCascade<9> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        case 10: return runCascade<10> (bq, state, in0, in1, out0, out1, n, wetOn, wet, failed); \
        default: return runEmpty (in0, in1, out0, out1, n, wetOn, wet); \
    }

namespace plainLoops
{
#define VELA_FUSED_LANES 0
#include "engine/BandLoops.h"
#include "engine/HpeqCascadeLoop.h"

int steady (const Biquad* bq, Lanes (*state)[2], int count, const float* in0, const float* in1, float* out0,
            float* out1, int n, bool wetOn, float wet, bool& failed) noexcept
{
    VELA_CASCADE_SWITCH
}
} // namespace plainLoops

#if VELA_WIDE_KERNELS
// The same loop with fused multiply-adds (shorter recursions), built for processors with FMA.
#pragma GCC push_options
#pragma GCC target ("fma")
namespace fusedLoops
{
#define VELA_FUSED_LANES 1
#include "engine/BandLoops.h"
#include "engine/HpeqCascadeLoop.h"

int steady (const Biquad* bq, Lanes (*state)[2], int count, const float* in0, const float* in1, float* out0,
            float* out1, int n, bool wetOn, float wet, bool& failed) noexcept
{
    VELA_CASCADE_SWITCH
}
} // namespace fusedLoops
#pragma GCC pop_options
#endif
#undef VELA_CASCADE_SWITCH
} // namespace

int HpeqInstance::processSteady (const float* in0, const float* in1, float* out0, float* out1, int n,
                                               bool wetOn, float wet, bool& failed) noexcept
{
    failed = false;
    const Biquad* bq = matched ? matchedBiquads : cascade;
    auto* state = matched ? matchedState : cascadeState;
    const int count = matched ? numMatched : numCascade;
#if VELA_WIDE_KERNELS
    if (fusedArithmetic())
        return fusedLoops::steady (bq, state, count, in0, in1, out0, out1, n, wetOn, wet, failed);
#endif
    return plainLoops::steady (bq, state, count, in0, in1, out0, out1, n, wetOn, wet, failed);
}
