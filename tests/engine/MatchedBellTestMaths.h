#pragma once

#include "engine/MatchedBellDesigner.h"

#include <algorithm>
#include <cmath>
#include <complex>

// Reference maths for the matched bell tests, written from the filter definitions rather than
// from the designer's code.
namespace MatchedBellTestMaths
{
constexpr double kPi = 3.14159265358979323846;

// Analog Butterworth bell of order N: |H|^2 = (G^2 + G x^2N) / (1 + G x^2N), where x is the
// band-pass variable |f^2 - f0^2| / (bw f), 1 at the band edges; bandwidth f0 / q in Hz,
// at most 0.475 fs. Cuts are the reciprocal.
inline double analogBellDb (double f, double fs, double f0, double q, double gainDb, int order)
{
    const double G = std::pow (10.0, std::abs (gainDb) / 20.0);
    const double bw = std::min (f0 / q, 0.475 * fs);
    const double fe = std::max (f, 1.0);
    const double x = std::abs (fe * fe - f0 * f0) / (bw * fe);
    const double p = G * std::pow (x, 2.0 * order);
    const double db = 10.0 * std::log10 ((G * G + p) / (1.0 + p));
    return gainDb < 0.0 ? -db : db;
}

// Magnitude in dB of the cascade at f Hz, from H(z) = prod (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
inline double cascadeDb (const MatchedBellDesigner::Result& r, double f, double fs)
{
    const std::complex<double> z = std::polar (1.0, 2.0 * kPi * f / fs);
    std::complex<double> h (1.0, 0.0);

    for (int i = 0; i < r.count; ++i)
    {
        const auto& b = r.biquads[(size_t) i];
        h *= (b.b0 * z * z + b.b1 * z + b.b2) / (z * z + b.a1 * z + b.a2);
    }

    return 20.0 * std::log10 (std::abs (h));
}

// Largest magnitude of the roots of z^2 + a1 z + a2.
inline double largestPoleRadius (const MatchedBellDesigner::Biquad& b)
{
    const std::complex<double> disc = std::sqrt (std::complex<double> (b.a1 * b.a1 - 4.0 * b.a2, 0.0));
    return std::max (std::abs ((-b.a1 + disc) * 0.5), std::abs ((-b.a1 - disc) * 0.5));
}

inline double verifyFrequency (int r, double fs)
{
    return 40.0 * std::pow (0.45 * fs / 40.0, r / 95.0);
}
} // namespace MatchedBellTestMaths
