#pragma once

#include "engine/BandLimits.h"

#include <complex>

// The cut and band-pass filters of a band: a chain of second-order state-variable sections
// (trapezoidal integrators), run per sample in double on channels 0 and 1 together.
//
// One section with g = tan(pi fc / fs) and damping k is the bilinear image of
//   LP(s) = 1 / (s^2 + k s + 1),  BP(s) = s / (s^2 + k s + 1),  HP(s) = s^2 / (s^2 + k s + 1)
// with s normalised to the cutoff.
class StateVariableChain
{
public:
    typedef double Lanes __attribute__ ((vector_size (16)));

    static constexpr int kMaxSections = 18;
    static constexpr double kButterworthK = 1.4142271248762552; // 1 / 0.7071

    enum Kind : int { LowPassChain = 0, HighPassChain, BandPassChain };

    struct Section
    {
        double g = 0, k = kButterworthK, a1 = 1, a2 = 0, a3 = 0;
        Lanes ic1 {}, ic2 {};

        void setCutoff (double cutoff, double sampleRate, double damping) noexcept;
    };

    // High Cut (lowPass true) or Low Cut: 7.5 slope + 0.5 sections of 12 dB/oct placed so that
    // the chain is -3 dB at freq, a blended resonance section above Q 0.75, gain as output level.
    void designCut (double sampleRate, double freq, double q, float gainDb, float slope, bool lowPass) noexcept;

    // P high-pass sections then P low-pass sections around freq, P from the slope, bandwidth from
    // Q; the output level makes the gain at freq equal to gainDb.
    void designBandPass (double sampleRate, double freq, double q, float gainDb, float slope) noexcept;

    // Zeroes the integrator states; coefficients and counts stay.
    void clearStates() noexcept;

    // Section counts to zero (the band then has no chain).
    void clearSections() noexcept { numSections = numMain = 0; }

    inline Lanes processSample (Lanes x) noexcept;

    // Runs the chain in place over one or two channels (c1 null for one), each output narrowed
    // to float with the input as fallback for values that are not finite or beyond the float
    // range. A channel whose output is not finite starts again from cleared states.
    void processBlock (float* c0, float* c1, int n) noexcept;

    enum Output : int { LowPassOutput = 0, HighPassOutput, BandPassOutput };

    // Exact response of one section with g = tan(pi fc / fs) and damping k at f Hz: the analog
    // prototype at s = j tan(pi f / fs) / g. The design and the drawing both use it.
    static std::complex<double> sectionResponse (double f, double sampleRate, double g, double k, int output) noexcept;

    // |sectionResponse| for a section at the given cutoff.
    static double sectionMagnitude (double f, double cutoff, double sampleRate, double k, int output) noexcept;

    Section sections[kMaxSections];
    int numSections = 0;     // including the resonance section
    int numMain = 0;         // without the resonance section
    double resonance = 0.0;  // blend amount of the resonance section, 0..1
    bool highPass = false;
    int kind = LowPassChain;
    double level = 1.0;      // linear output gain

private:
    void clearNewSections (int newCount) noexcept;

    template <int count>
    void runFixed (float* c0, float* c1, int n) noexcept;

    static Lanes tick (Section& s, Lanes x, Lanes& bp, Lanes& lp) noexcept
    {
        const Lanes t = x - s.ic2;
        bp = s.a1 * s.ic1 + s.a2 * t;
        lp = s.ic2 + s.a2 * s.ic1 + s.a3 * t;
        s.ic1 = 2.0 * bp - s.ic1;
        s.ic2 = 2.0 * lp - s.ic2;
        return x;
    }
};

inline StateVariableChain::Lanes StateVariableChain::processSample (Lanes x) noexcept
{
    Lanes bp, lp;
    if (kind == BandPassChain)
    {
        const int half = numMain / 2;
        for (int i = 0; i < half; ++i)
        {
            tick (sections[i], x, bp, lp);
            x = x - sections[i].k * bp - lp;
        }
        for (int i = half; i < numMain; ++i)
        {
            tick (sections[i], x, bp, lp);
            x = lp;
        }
    }
    else if (highPass)
    {
        for (int i = 0; i < numMain; ++i)
        {
            tick (sections[i], x, bp, lp);
            x = x - sections[i].k * bp - lp;
        }
    }
    else
    {
        for (int i = 0; i < numMain; ++i)
        {
            tick (sections[i], x, bp, lp);
            x = lp;
        }
    }

    if (numSections > numMain)
    {
        // Resonance section blended into the main output: y = a section(y) + (1 - a) y.
        auto& s = sections[numMain];
        tick (s, x, bp, lp);
        const Lanes r = highPass ? x - s.k * bp - lp : lp;
        x = resonance * r + (1.0 - resonance) * x;
    }

    if (level != 1.0)
        x = x * level;
    return x;
}
