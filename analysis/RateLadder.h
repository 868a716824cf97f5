#pragma once

#include <algorithm>
#include <cmath>

// What the semitone analyses share: a ladder of rates, each the one above halved, so that every
// band can be read with enough frequency resolution for its semitone in the shortest frames.
namespace RateLadder
{
// A sample as the analyses take it: a non-finite one counts as silence, and one beyond 10^6
// (120 dB over full scale: no audio, only bytes read as floats) counts as 10^6, so that the
// float transforms can never overflow into infinities.
inline float saneSample (float x) noexcept
{
    constexpr float kLargest = 1.0e6f;
    return std::isfinite (x) ? std::clamp (x, -kLargest, kLargest) : 0.0f;
}

// Half a semitone as a ratio: a band's edges lie this far either side of its centre.
inline const double kHalfSemitone = std::pow (2.0, 1.0 / 24.0);

// The first rung (0 = the full rate) whose FFT bins put `binsPerSemitone` across the band's
// semitone: its bin spacing, rate / 2^rung / fftSize, at most the semitone's width / binsPerSemitone.
inline int rungForBand (double bandHz, double sampleRate, int fftSize, double binsPerSemitone) noexcept
{
    const double width = bandHz * (kHalfSemitone - 1.0 / kHalfSemitone);
    int rung = 0;
    while (rung < 16 && sampleRate / std::pow (2.0, rung) / fftSize * binsPerSemitone > width)
        ++rung;
    return rung;
}

// Power of [lo, hi) Hz from squared FFT magnitudes, each bin counted by the share of its width
// inside the span.
inline double powerBetween (const double* binPower, int numBins, double binHz, double lo, double hi) noexcept
{
    const int first = std::max (0, (int) std::floor (lo / binHz + 0.5));
    const int last = std::min (numBins - 1, (int) std::ceil (hi / binHz - 0.5));
    double sum = 0.0;
    for (int k = first; k <= last; ++k)
    {
        const double share = std::min (hi, (k + 0.5) * binHz) - std::max (lo, (k - 0.5) * binHz);
        if (share > 0.0)
            sum += binPower[k] * share / binHz;
    }
    return sum;
}

// The filter before each halving: a fourth-order Butterworth low pass at a tenth of the rate
// (two RBJ biquads in transposed direct form II, double precision), flat far past the bands the
// next rung serves and deep where halving would fold content back onto them. push() takes one
// sample and gives one of the halved rate every second call.
class Halver
{
public:
    Halver() noexcept
    {
        stages[0].design (0.54119610014619698);
        stages[1].design (1.3065629648763766);
    }

    void reset() noexcept
    {
        for (auto& s : stages)
            s.s1 = s.s2 = 0.0;
        odd = false;
    }

    bool push (float x, float& out) noexcept
    {
        const double y = stages[1].process (stages[0].process (x));
        odd = ! odd;
        out = (float) y;
        return odd;
    }

private:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;

        void design (double q) noexcept
        {
            const double w0 = 2.0 * 3.14159265358979323846 * 0.1;
            const double alpha = std::sin (w0) / (2.0 * q), c = std::cos (w0), a0 = 1.0 + alpha;
            b0 = (1.0 - c) * 0.5 / a0;
            b1 = (1.0 - c) / a0;
            b2 = b0;
            a1 = -2.0 * c / a0;
            a2 = (1.0 - alpha) / a0;
        }

        double process (double x) noexcept
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    Biquad stages[2];
    bool odd = false;
};
} // namespace RateLadder
