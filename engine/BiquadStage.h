#pragma once

#include <complex>

// One second-order IIR section in double precision, for channels 0 and 1 together:
//
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
//
// run in transposed direct form II. Coefficients and states are doubles: a single-precision
// biquad far below the sample rate (a bass shelf at 192 kHz) has its poles so close to z = 1 that
// rounding moves them and the plateau is lost. Audio enters and leaves as float.
class BiquadStage
{
public:
    // Two double lanes (channel 0, channel 1); plain SSE2 arithmetic on x86-64.
    typedef double Lanes __attribute__ ((vector_size (16)));

    // The most stages one band runs (an eight-stage shelf with its dip, and the cut lists).
    static constexpr int kMaxPerBand = 12;

    // Normalised to a0 = 1.
    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

        // From b0, b1, b2, a0, a1, a2 as the cookbook designs give them.
        static Coefficients fromUnnormalised (const double (&c)[6]) noexcept;

        // H(e^jw) at f Hz, w = 2 pi f / sampleRate.
        std::complex<double> response (double f, double sampleRate) const noexcept;
        double magnitude (double f, double sampleRate) const noexcept { return std::abs (response (f, sampleRate)); }
    };

    // New coefficients take effect at the next sample; the states are kept.
    void setCoefficients (const Coefficients& c) noexcept { coefficients = c; }
    const Coefficients& getCoefficients() const noexcept { return coefficients; }

    // The two states, channels 0 and 1 in the lanes.
    Lanes& state1() noexcept { return s1; }
    Lanes& state2() noexcept { return s2; }

    // Zeroes the states of both channels.
    void reset() noexcept { s1 = s2 = Lanes {}; }

    Lanes processSample (Lanes x) noexcept
    {
        const auto& c = coefficients;
        const Lanes y = c.b0 * x + s1;
        s1 = (c.b1 * x + s2) - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    // Runs count stages in series over n samples in place, channel 1 only when c1 is not null.
    // The signal stays in double between stages and is narrowed once at the end. An output that
    // is not finite or does not fit a float gives the input sample back; when it is not finite
    // the states of that channel are cleared in every stage, so the cascade plays its design
    // again from the next sample instead of staying NaN.
    static void processCascade (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept;

private:
    Coefficients coefficients;
    Lanes s1 {}, s2 {};
};
