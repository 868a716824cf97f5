#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

// How long a band's filters ring: the samples until its impulse response stays below -100 dB of
// a unit impulse.
//
// A cascade of sections H(z) = prod_i N_i(z) / D_i(z), its poles p_k distinct, rings as
//   h[n] = sum_k R_k p_k^n  (n >= 1),   R_k = prod_i N_i(p_k) / ((1 - q_k / p_k) prod_{i != own} D_i(p_k))
// with q_k the other pole of p_k's own section, so |h[n]| <= sum_k |R_k| |p_k|^n, which is below
// the limit once every term is below limit / K (K poles). Where poles coincide (identical
// stages) the bound falls back to the sections' single-pole times added, each from a unit
// amplitude: a cascade is a convolution, gone after its sections' times together.
namespace RingTime
{
inline constexpr double kFallRatio = 1.0e-5;   // -100 dB
inline constexpr double kEndless = 1.0e12;     // a pole on or outside the unit circle

// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct Section
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Samples for a pole of radius r to fall by 100 dB from 1 (0 for none).
inline double samplesForRadius (double r) noexcept
{
    if (! (r > 0.0))
        return 0.0;
    if (r >= 1.0)
        return kEndless;
    return std::log (kFallRatio) / std::log (r);
}

// The roots of z^2 + a1 z + a2.
inline void poles (const Section& s, std::complex<double>& p, std::complex<double>& q) noexcept
{
    const auto root = std::sqrt (std::complex<double> (s.a1 * s.a1 - 4.0 * s.a2, 0.0));
    p = (-s.a1 + root) / 2.0;
    q = (-s.a1 - root) / 2.0;
}

// A state-variable section with g = tan(pi fc / fs) and damping k as the bilinear image of
// 1 / (s^2 + k s + 1) (low pass) or s^2 / (s^2 + k s + 1) (high pass).
inline Section stateVariableSection (double g, double k, bool highPass) noexcept
{
    const double a0 = 1.0 + k * g + g * g;
    Section s;
    s.a1 = 2.0 * (g * g - 1.0) / a0;
    s.a2 = (1.0 - k * g + g * g) / a0;
    const double b = highPass ? 1.0 / a0 : g * g / a0;
    s.b0 = b;
    s.b1 = highPass ? -2.0 * b : 2.0 * b;
    s.b2 = b;
    return s;
}

inline double samplesForCascade (const Section* sections, int count) noexcept
{
    constexpr int kMaxPoles = 64;
    std::complex<double> pole[kMaxPoles], partner[kMaxPoles];
    int own[kMaxPoles];
    int numPoles = 0;
    double fallback = 0.0;

    for (int i = 0; i < count && numPoles + 2 <= kMaxPoles; ++i)
    {
        std::complex<double> p, q;
        poles (sections[i], p, q);
        fallback += samplesForRadius (std::max (std::abs (p), std::abs (q)));
        if (std::max (std::abs (p), std::abs (q)) >= 1.0)
            return kEndless;
        for (const auto& [mine, other] : { std::make_pair (p, q), std::make_pair (q, p) })
            if (std::abs (mine) > 1.0e-12)
            {
                pole[numPoles] = mine;
                partner[numPoles] = other;
                own[numPoles++] = i;
            }
    }

    for (int k = 0; k < numPoles; ++k)
        for (int j = k + 1; j < numPoles; ++j)
            if (std::abs (pole[k] - pole[j]) < 1.0e-9)
                return fallback;

    double longest = 0.0;
    for (int k = 0; k < numPoles; ++k)
    {
        const auto z = pole[k];
        const auto w = 1.0 / z;
        std::complex<double> residue = 1.0 / (1.0 - partner[k] * w);
        for (int i = 0; i < count; ++i)
        {
            const auto& s = sections[i];
            residue *= s.b0 + w * (s.b1 + w * s.b2);
            if (i != own[k])
                residue /= 1.0 + w * (s.a1 + w * s.a2);
        }

        const double amplitude = (double) numPoles * std::abs (residue);
        const double r = std::abs (z);
        if (amplitude > kFallRatio && r > 0.0)
            longest = std::max (longest, std::log (kFallRatio / amplitude) / std::log (r));
    }
    return std::isfinite (longest) ? longest : fallback;
}
} // namespace RingTime
