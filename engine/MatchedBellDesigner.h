#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <vector>

// Designs a cascade of 4 or 6 biquads whose magnitude follows the unwarped analog Butterworth
// bell, for bells close to Nyquist where the bilinear design gets cramped.
//
// The target magnitude is turned into a minimum-phase response with the real cepstrum, then
// fitted by a weighted equation-error least-squares solve (Steiglitz-McBride reweighting),
// factored into biquads and verified against the analog magnitude.
//
// One instance is used by one thread at a time: design() works in the workspace allocated by
// the constructor and allocates nothing itself.
class MatchedBellDesigner
{
public:
    static constexpr int kMaxBiquads = 6;
    static constexpr int kMaxFitOrder = 12;                  // numerator and denominator degree
    static constexpr int kFftOrder = 12;
    static constexpr int kFftSize = 1 << kFftOrder;          // 4096
    static constexpr int kNumBins = kFftSize / 2 + 1;        // 2049 grid points 0..fs/2
    static constexpr int kNumVerifyPoints = 96;
    static constexpr double kMaxErrorDb = 0.25;

    // H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    struct Result
    {
        std::array<Biquad, kMaxBiquads> biquads {};   // unity beyond count
        int count = 0;                                // 4 or 6 when ok
        bool ok = false;
        // Static text: "" when none, else "qr-singular", "unstable-pole", "pairing" or
        // "fit-not-better". A pointer to a literal keeps Result trivially copyable.
        const char* reason = "";
    };

    MatchedBellDesigner();

    // Design for a bell of the given order (1..10) at freq Hz with the mode-adjusted Q and the
    // effective gain in dB. A failed design has ok == false, count 0, unity biquads and a reason.
    Result design (double sampleRate, double freq, double q, float gainDb, int order) noexcept;

    // Linear magnitude at f Hz of the analog Butterworth bell of the given order: gain G at
    // freq, sqrt(G) (half the dB gain) at the band edges, 1 far away; a cut is the inverse.
    //   |H|^2 = (G^2 + e^2 W^2N) / (1 + e^2 W^2N),  e^2 = G,  W = |(w^2 - w0^2) / (B w)|
    // with B = 2 pi freq / q (bandwidth limited to 0.95 pi at the sample rate).
    static double analogMagnitude (double f, double sampleRate, double freq, double q,
                                   float gainDb, int order) noexcept;

    // All roots of a real polynomial; coeffs in ascending powers, coeffs[degree] the leading
    // one. Returns the largest root correction of the last sweep (below 1e-12 when converged).
    static double polyRootsDurandKerner (const double* coeffs, int degree,
                                         std::complex<double>* roots) noexcept;

private:
    static constexpr int kMaxUnknowns = 2 * kMaxFitOrder + 1;
    static constexpr int kMaxSolves = 4;

    void computeMinimumPhaseTarget (double sampleRate, double freq, double q, float gainDb,
                                    int order) noexcept;

    enum class SolveStatus { ok, singular, unstable };
    SolveStatus solveWeighted (int fitOrder) noexcept;
    void updateWeights (int fitOrder) noexcept;

    // Reverse Levinson recursion on 1 + a1 z^-1 + ... + aM z^-M: true when every reflection
    // coefficient stays below 0.9995 in magnitude.
    bool denominatorIsStable (const double* a, int fitOrder) noexcept;

    // Factors the fitted numerator and denominator into fitOrder / 2 biquads; false when the
    // roots do not group into real quadratics or a coefficient is not finite.
    bool pairIntoBiquads (int fitOrder, Result& result) noexcept;

    static double cascadeMagnitude (const Result& result, double omega) noexcept;

    juce::dsp::FFT fft;
    std::vector<juce::dsp::Complex<float>> fftIn, fftOut;   // kFftSize each
    std::vector<double> magnitude;                          // kNumBins target magnitudes
    std::vector<std::complex<double>> target;               // kNumBins minimum-phase target
    std::vector<double> weights;                            // kNumBins fit weights

    // Upper-triangular factor with the right-hand side as its last column.
    std::array<double, kMaxUnknowns * (kMaxUnknowns + 1)> triangle {};
    std::array<double, kMaxUnknowns + 1> row {};
    std::array<double, kMaxUnknowns> solution {};          // b0..bM, a1..aM
    std::array<double, kMaxFitOrder + 1> numerator {}, denominator {};
    std::array<double, kMaxFitOrder + 1> stepDown {}, stepDownNext {};
};
