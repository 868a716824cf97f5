/*
 * Fits a cascade of biquads to the magnitude of an analog Butterworth bell. design() checks its
 * inputs and clamps the order, and computeMinimumPhaseTarget() samples analogMagnitude() on 2049
 * bins and turns it into a complex minimum-phase target. solveWeighted() then fits numerator and
 * denominator by Givens QR, and updateWeights() reweights by 1/|A| for up to four passes.
 * pairIntoBiquads() roots both polynomials with polyRootsDurandKerner() and groups the roots into
 * quadratics, after which pole radii and a 96-point magnitude check decide success. The steps pass
 * data only through member workspaces (fftIn/fftOut, target, weights, triangle, row, solution,
 * numerator, denominator), so they must run in exactly this order.
 */
#include "engine/MatchedBellDesigner.h"

#include "engine/BandDesignRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxBandwidth = BandDesignRules::kMaxBellBandwidth; // the bilinear bell's limit too
// Diagonal entries of the triangular factor smaller than this make the least-squares solve count
// as singular.
constexpr double kPivotFloor = 1e-14;
// Bound on each reflection coefficient in denominatorIsStable(); it also keeps the step-down
// divisor 1 - k*k above about 0.001.
constexpr double kMaxReflection = 0.9995;
// Applied per biquad after factoring, on top of the reflection test made on the whole denominator.
constexpr double kMaxPoleRadius = 0.999;

// Used by pairIntoBiquads() to reject a section with any NaN or infinite coefficient.
bool isFinite (const MatchedBellDesigner::Biquad& b) noexcept
{
    return std::isfinite (b.b0) && std::isfinite (b.b1) && std::isfinite (b.b2)
        && std::isfinite (b.a1) && std::isfinite (b.a2);
}

// Largest pole radius of 1 + a1 z^-1 + a2 z^-2.
double poleRadius (const MatchedBellDesigner::Biquad& b) noexcept
{
    // With disc >= 0 the roots (-a1 ± sqrt(disc)) / 2 are real and the larger magnitude is taken.
    // Otherwise they are a conjugate pair whose product is a2, so the radius is sqrt(a2). Example:
    // a1 = -1.8, a2 = 0.81 gives disc 0 and radius 0.9; a1 = 0, a2 = 0.25 gives radius 0.5.
    const double disc = b.a1 * b.a1 - 4.0 * b.a2;

    if (disc >= 0.0)
    {
        const double s = std::sqrt (disc);
        return std::max (std::abs (-b.a1 + s), std::abs (-b.a1 - s)) * 0.5;
    }

    return std::sqrt (b.a2);
}
} // namespace

MatchedBellDesigner::MatchedBellDesigner()
    : fft (kFftOrder),
      fftIn ((size_t) kFftSize),
      fftOut ((size_t) kFftSize),
      magnitude ((size_t) kNumBins),
      target ((size_t) kNumBins),
      weights ((size_t) kNumBins)
{
}

double MatchedBellDesigner::analogMagnitude (double f, double sampleRate, double freq, double q,
                                             float gainDb, int order) noexcept
{
    // G is the magnitude of a boost of |gainDb|; a cut reuses the same curve and is inverted on
    // return. 12 dB gives G ≈ 3.98.
    const double G = std::pow (10.0, std::abs ((double) gainDb) / 20.0);

    // 0 dB: the bell is a wire (and the bandwidth-gain formula below would be 0/0).
    if (G - 1.0 == 0.0)
        return 1.0;

    // Algebraically equal to G. At omega = 1 it gives h2 = (G² + G) / (G + 1) = G, so the band
    // edges sit at sqrt(G).
    const double eps2 = (G * G - G) / (G - 1.0);   // band edges at G^(1/2)
    const double w0 = 2.0 * kPi * freq;
    // Bandwidth in radians per sample, with q floored at 0.1. Example: freq 1000, q 1, fs 48000
    // gives 0.1309.
    const double dw = std::min (2.0 * kPi * (freq / std::max (q, 0.1)) / sampleRate, kMaxBandwidth);
    // Equal to q unless the bandwidth cap applied, in which case it is larger. This Q is what sets
    // the prototype's band edges.
    const double qa = w0 / (dw * sampleRate);
    // Frequencies below 1 Hz are evaluated at 1 Hz, so w is never zero in the division below.
    const double w = f < 1.0 ? 2.0 * kPi : 2.0 * kPi * f;

    // Band-pass transformed prototype frequency: 0 at the centre, 1 at the band edges.
    double omega = std::abs ((w * w - w0 * w0) / ((w0 / std::max (qa, 0.1)) * w));
    if (! std::isfinite (omega))
        omega = 1e12;

    // At the centre omega = 0 and h2 = G², so the peak is G. Far away e2w dominates and h2 tends
    // to 1.
    const double e2w = eps2 * std::pow (omega, 2.0 * order);
    const double h2 = (G * G + e2w) / (e2w + 1.0);
    return gainDb < 0.0f ? 1.0 / std::sqrt (h2) : std::sqrt (h2);
}

// roots must hold degree entries and coeffs[degree] must be nonzero; degree < 1 returns 0 and
// leaves roots untouched.
double MatchedBellDesigner::polyRootsDurandKerner (const double* coeffs, int degree,
                                                   std::complex<double>* roots) noexcept
{
    if (degree < 1)
        return 0.0;

    const double lead = coeffs[degree];

    // Monic polynomial by Horner's rule.
    auto evaluate = [coeffs, degree, lead] (std::complex<double> z)
    {
        std::complex<double> p (1.0, 0.0);
        for (int k = degree - 1; k >= 0; --k)
            p = p * z + coeffs[k] / lead;
        return p;
    };

    // Distinct starting points off the real axis, so conjugate pairs can separate.
    for (int i = 0; i < degree; ++i)
        roots[i] = std::polar (0.7, 2.0 * kPi * i / degree + 0.5);

    double largest = 0.0;

    // Each root is updated in place, so later roots in the same sweep already see the corrected
    // earlier ones. The loop stops after 200 sweeps or once every correction in a sweep is below
    // 1e-12.
    for (int sweep = 0; sweep < 200; ++sweep)
    {
        largest = 0.0;

        for (int i = 0; i < degree; ++i)
        {
            std::complex<double> denom (1.0, 0.0);
            for (int k = 0; k < degree; ++k)
                if (k != i)
                    denom *= roots[i] - roots[k];

            const auto correction = evaluate (roots[i]) / denom;
            roots[i] -= correction;
            largest = std::max (largest, std::abs (correction));
        }

        if (largest < 1e-12)
            break;
    }

    return largest;
}

// Bin m is at m/2048 · fs/2. The log is floored at 1e-9 so it stays finite, and bins 1..2047 are
// mirrored into 4095..2049 to make the sequence even and real.
void MatchedBellDesigner::computeMinimumPhaseTarget (double sampleRate, double freq, double q,
                                                     float gainDb, int order) noexcept
{
    constexpr int half = kFftSize / 2;

    for (int m = 0; m <= half; ++m)
    {
        magnitude[(size_t) m] = analogMagnitude ((double) m / half * sampleRate * 0.5,
                                                 sampleRate, freq, q, gainDb, order);
        fftIn[(size_t) m] = { (float) std::log (std::max (magnitude[(size_t) m], 1e-9)), 0.0f };
    }

    for (int m = 1; m < half; ++m)
        fftIn[(size_t) (kFftSize - m)] = fftIn[(size_t) m];

    // Real cepstrum of the even log magnitude (the forward transform of an even sequence equals
    // the inverse one up to the 1/N scale).
    fft.perform (fftIn.data(), fftOut.data(), false);

    // Fold the cepstrum onto positive quefrencies: the causal part of a minimum-phase log
    // spectrum.
    const float scale = 1.0f / (float) kFftSize;
    // The 1/N scale turns the forward transform into the inverse one. Bins 0 and N/2 are kept,
    // bins 1..N/2-1 are doubled and the negative half is zeroed.
    fftIn[0] = { fftOut[0].real() * scale, 0.0f };
    fftIn[(size_t) half] = { fftOut[(size_t) half].real() * scale, 0.0f };

    for (int m = 1; m < half; ++m)
        fftIn[(size_t) m] = { 2.0f * fftOut[(size_t) m].real() * scale, 0.0f };

    for (int m = half + 1; m < kFftSize; ++m)
        fftIn[(size_t) m] = { 0.0f, 0.0f };

    fft.perform (fftIn.data(), fftOut.data(), false);

    // T(w_j) = exp(log|T| + j arg T), w_j = pi j / 2048.
    for (int j = 0; j <= half; ++j)
        target[(size_t) j] = std::exp (std::complex<double> ((double) fftOut[(size_t) j].real(),
                                                             (double) fftOut[(size_t) j].imag()));
}

// Equation error B(e^jw) - T (A(e^jw) - 1) = T over every grid point, real and imaginary parts
// as separate rows, unknowns b0..bM, a1..aM. Rows are rotated into an upper-triangular factor
// one at a time (Givens), so the normal equations are never formed.
MatchedBellDesigner::SolveStatus MatchedBellDesigner::solveWeighted (int fitOrder) noexcept
{
    // There are M+1 numerator and M denominator unknowns: M = 8 gives n = 17 and a stride of 18
    // with the right-hand side; M = 12 gives kMaxUnknowns, 25.
    const int n = 2 * fitOrder + 1;
    const int stride = n + 1;
    std::fill (triangle.begin(), triangle.end(), 0.0);

    // Each nonzero entry i of the incoming row is rotated against triangle row i until it
    // vanishes. On an empty triangle row r[i] is 0, so c = 0 and s = 1 and the incoming row simply
    // moves into it.
    auto rotateIn = [this, n, stride]
    {
        for (int i = 0; i < n; ++i)
        {
            const double a = row[(size_t) i];
            if (a == 0.0)
                continue;

            double* r = triangle.data() + i * stride;
            const double h = std::hypot (r[i], a);
            const double c = r[i] / h;
            const double s = a / h;
            r[i] = h;
            row[(size_t) i] = 0.0;

            for (int k = i + 1; k <= n; ++k)
            {
                const double rk = r[k];
                const double ak = row[(size_t) k];
                r[k] = c * rk + s * ak;
                row[(size_t) k] = c * ak - s * rk;
            }
        }
    };

    // Held apart because rotateIn() consumes row; it is copied in for a second rotation after the
    // real part.
    std::array<double, kMaxUnknowns + 1> imagRow {};

    for (int j = 0; j < kNumBins; ++j)
    {
        // The DC bin counts three times as much as the other bins.
        const double w = weights[(size_t) j] * (j == 0 ? 3.0 : 1.0);
        const double omega = kPi * j / (kNumBins - 1);
        const std::complex<double> step (std::cos (omega), -std::sin (omega));
        const std::complex<double> t = target[(size_t) j];
        // e = e^{-jωk} is built by repeated multiplication with step. Columns 0..M hold e for b_k,
        // columns M+k hold -T·e for a_k, and the last column holds T, giving B - T(A - 1) = T,
        // that is B = T·A.
        std::complex<double> e (1.0, 0.0);   // e^{-j omega k}

        for (int k = 0; k <= fitOrder; ++k)
        {
            row[(size_t) k] = w * e.real();
            imagRow[(size_t) k] = w * e.imag();

            if (k > 0)
            {
                const auto te = -t * e;
                row[(size_t) (fitOrder + k)] = w * te.real();
                imagRow[(size_t) (fitOrder + k)] = w * te.imag();
            }

            e *= step;
        }

        row[(size_t) n] = w * t.real();
        imagRow[(size_t) n] = w * t.imag();

        rotateIn();
        std::copy (imagRow.begin(), imagRow.begin() + n + 1, row.begin());
        rotateIn();
    }

    // Back substitution from the last unknown upward. On a singular return solution is left partly
    // overwritten.
    for (int i = n - 1; i >= 0; --i)
    {
        const double* r = triangle.data() + i * stride;
        if (std::abs (r[i]) < kPivotFloor)
            return SolveStatus::singular;

        double sum = r[n];
        for (int k = i + 1; k < n; ++k)
            sum -= r[k] * solution[(size_t) k];

        solution[(size_t) i] = sum / r[i];
    }

    // The stability test uses the new denominator. On an unstable return design() does not copy
    // solution, so the previous pass's coefficients survive.
    std::array<double, kMaxFitOrder + 1> a {};
    a[0] = 1.0;
    for (int k = 1; k <= fitOrder; ++k)
        a[(size_t) k] = solution[(size_t) (fitOrder + k)];

    return denominatorIsStable (a.data(), fitOrder) ? SolveStatus::ok : SolveStatus::unstable;
}

// Step-down recursion: k is the current last coefficient and a_i becomes (a_i - k·a_{m-i}) / (1 -
// k²). The negated comparison also rejects NaN. Example: a1 = -1.8, a2 = 0.81 (a double pole at
// 0.9) gives k2 = 0.81, then a1 ≈ -0.9945, and passes.
bool MatchedBellDesigner::denominatorIsStable (const double* a, int fitOrder) noexcept
{
    std::copy (a, a + fitOrder + 1, stepDown.begin());

    for (int m = fitOrder; m >= 1; --m)
    {
        const double k = stepDown[(size_t) m];
        if (! (std::abs (k) < kMaxReflection))
            return false;

        const double norm = 1.0 - k * k;
        for (int i = 1; i < m; ++i)
            stepDownNext[(size_t) i] = (stepDown[(size_t) i] - k * stepDown[(size_t) (m - i)]) / norm;

        for (int i = 1; i < m; ++i)
            stepDown[(size_t) i] = stepDownNext[(size_t) i];
    }

    return true;
}

// Steiglitz-McBride: weighting the equation error by 1/|A| turns it into the output error
// |B/A - T| of the previous denominator.
void MatchedBellDesigner::updateWeights (int fitOrder) noexcept
{
    // Reads the denominator stored by the last successful solve; design() calls this only after
    // pass 0 succeeded. When |A| < 1e-6 the weight is capped at 1e6.
    for (int j = 0; j < kNumBins; ++j)
    {
        const double omega = kPi * j / (kNumBins - 1);
        const std::complex<double> step (std::cos (omega), -std::sin (omega));
        std::complex<double> e = step;
        std::complex<double> a (1.0, 0.0);

        for (int k = 1; k <= fitOrder; ++k)
        {
            a += denominator[(size_t) k] * e;
            e *= step;
        }

        const double mag = std::abs (a);
        weights[(size_t) j] = mag < 1e-6 ? 1e6 : 1.0 / mag;
    }
}

bool MatchedBellDesigner::pairIntoBiquads (int fitOrder, Result& result) noexcept
{
    // Groups roots into real quadratics z^2 + c1 z + c2: conjugate pairs first, in the order
    // met, then the real roots sorted and paired with their neighbours.
    struct QuadExtractor
    {
        // Returns -1 when count is out of range, a root is not finite, a complex root has no
        // unused conjugate within 1e-3·(|z| + 1), or the number of real roots is odd.
        static int run (const std::complex<double>* roots, int count, double* c1, double* c2) noexcept
        {
            if (count < 0 || count > kMaxFitOrder)
                return -1;

            std::array<bool, kMaxFitOrder> used {};
            std::array<double, kMaxFitOrder> reals {};
            int numReals = 0;
            int numQuads = 0;

            for (int i = 0; i < count; ++i)
            {
                if (used[(size_t) i])
                    continue;

                used[(size_t) i] = true;
                const auto z = roots[i];

                if (! std::isfinite (z.real()) || ! std::isfinite (z.imag()))
                    return -1;

                // A root counts as real when its imaginary part is within 1e-7·(|re| + 1).
                if (std::abs (z.imag()) <= 1e-7 * (std::abs (z.real()) + 1.0))
                {
                    reals[(size_t) numReals++] = z.real();
                    continue;
                }

                int partner = -1;
                double nearest = std::numeric_limits<double>::infinity();

                for (int k = 0; k < count; ++k)
                {
                    if (used[(size_t) k])
                        continue;

                    const double d = std::abs (roots[k] - std::conj (z));
                    if (d < nearest)
                    {
                        nearest = d;
                        partner = k;
                    }
                }

                if (partner < 0 || nearest > 1e-3 * (std::abs (z) + 1.0))
                    return -1;

                used[(size_t) partner] = true;
                // (x - z)(x - z̄) = x² - 2 Re z·x + |z|².
                c1[numQuads] = -2.0 * z.real();
                c2[numQuads] = std::norm (z);
                ++numQuads;
            }

            if (numReals % 2 != 0)
                return -1;

            // Example: reals 0.9, -0.3, 0.5, 0.2 sort to -0.3, 0.2, 0.5, 0.9 and pair into c1 =
            // 0.1, c2 = -0.06 and c1 = -1.4, c2 = 0.45.
            std::sort (reals.begin(), reals.begin() + numReals);

            for (int p = 0; p < numReals; p += 2)
            {
                c1[numQuads] = -(reals[(size_t) p] + reals[(size_t) p + 1]);
                c2[numQuads] = reals[(size_t) p] * reals[(size_t) p + 1];
                ++numQuads;
            }

            return numQuads;
        }
    };

    // B(z) = z^-M (b0 z^M + b1 z^(M-1) + ... + bM): ascending powers reverse the coefficients.
    std::array<double, kMaxFitOrder + 1> polyB {}, polyA {};
    // After reversal the leading coefficient is b0 for the numerator and 1 for the denominator.
    for (int k = 0; k <= fitOrder; ++k)
    {
        polyB[(size_t) k] = numerator[(size_t) (fitOrder - k)];
        polyA[(size_t) k] = denominator[(size_t) (fitOrder - k)];
    }

    std::array<std::complex<double>, kMaxFitOrder> zeros {}, poles {};
    polyRootsDurandKerner (polyB.data(), fitOrder, zeros.data());
    polyRootsDurandKerner (polyA.data(), fitOrder, poles.data());

    std::array<double, kMaxFitOrder> numC1 {}, numC2 {}, denC1 {}, denC2 {};
    // fitOrder is 8 or 12, so exactly 4 or 6 quadratics must come back from each polynomial.
    const int numQuads = fitOrder / 2;

    if (QuadExtractor::run (zeros.data(), fitOrder, numC1.data(), numC2.data()) != numQuads
        || QuadExtractor::run (poles.data(), fitOrder, denC1.data(), denC2.data()) != numQuads)
        return false;

    // The quadratics are monic, so the overall scale b0 / a0 goes into the first biquad alone. z²
    // + c1 z + c2 maps to 1 + c1 z^-1 + c2 z^-2.
    const double gain = numerator[0] / denominator[0];

    for (int i = 0; i < numQuads; ++i)
    {
        auto& bq = result.biquads[(size_t) i];
        const double g = i == 0 ? gain : 1.0;
        bq.b0 = g;
        bq.b1 = g * numC1[(size_t) i];
        bq.b2 = g * numC2[(size_t) i];
        bq.a1 = denC1[(size_t) i];
        bq.a2 = denC2[(size_t) i];

        if (! isFinite (bq))
            return false;
    }

    // count is set only once every section is finite; a failed pairing can leave biquads partly
    // written.
    result.count = numQuads;
    return true;
}

// z1 = e^{-jω}. With count 0 the product is 1.
double MatchedBellDesigner::cascadeMagnitude (const Result& result, double omega) noexcept
{
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    double mag = 1.0;

    for (int i = 0; i < result.count; ++i)
    {
        const auto& b = result.biquads[(size_t) i];
        mag *= std::abs (b.b0 + b.b1 * z1 + b.b2 * z2) / std::abs (1.0 + b.a1 * z1 + b.a2 * z2);
    }

    return mag;
}

MatchedBellDesigner::Result MatchedBellDesigner::design (double sampleRate, double freq, double q,
                                                         float gainDb, int order) noexcept
{
    Result result;

    // Invalid input returns the default Result: ok false, count 0 and an empty reason, unlike the
    // failures below.
    if (! (sampleRate > 0.0) || ! (freq > 0.0) || ! std::isfinite (sampleRate)
        || ! std::isfinite (freq) || ! std::isfinite (q) || ! std::isfinite (gainDb))
        return result;

    order = std::clamp (order, 1, 10);

    // A fresh Result carrying only the reason, so biquads from a partial factoring are dropped.
    auto fail = [] (const char* reason)
    {
        Result failed;
        failed.reason = reason;
        return failed;
    };

    computeMinimumPhaseTarget (sampleRate, freq, q, gainDb, order);

    // Orders 1..4 get 4 biquads and orders 5..10 get 6.
    const int fitOrder = order < 5 ? 8 : 12;
    std::fill (weights.begin(), weights.end(), 1.0);

    // The first pass is an unweighted equation error; up to three more are reweighted. A failure
    // on the first pass ends the design, while a later failure keeps the last good fit.
    for (int solve = 0; solve < kMaxSolves; ++solve)
    {
        if (solve > 0)
            updateWeights (fitOrder);

        const auto status = solveWeighted (fitOrder);

        if (status != SolveStatus::ok)
        {
            if (solve == 0)
                return fail (status == SolveStatus::singular ? "qr-singular" : "unstable-pole");

            break;   // keep the previous solution
        }

        numerator[0] = solution[0];
        denominator[0] = 1.0;
        for (int k = 1; k <= fitOrder; ++k)
        {
            numerator[(size_t) k] = solution[(size_t) k];
            denominator[(size_t) k] = solution[(size_t) (fitOrder + k)];
        }
    }

    if (! pairIntoBiquads (fitOrder, result))
        return fail ("pairing");

    // The negated test also rejects a NaN radius.
    for (int i = 0; i < result.count; ++i)
        if (! (poleRadius (result.biquads[(size_t) i]) < kMaxPoleRadius))
            return fail ("unstable-pole");

    // Log-spaced check from 40 Hz to 0.45 fs against the analog magnitude itself.
    const double top = 0.45 * sampleRate;
    double worst = 0.0;

    for (int r = 0; r < kNumVerifyPoints; ++r)
    {
        // r = 0 gives 40 Hz and r = 95 gives 0.45·fs, for example 21600 Hz at 48 kHz.
        const double f = 40.0 * std::pow (top / 40.0, r / (double) (kNumVerifyPoints - 1));
        const double want = analogMagnitude (f, sampleRate, freq, q, gainDb, order);
        // The floor keeps the dB error finite when the cascade has a near-zero.
        const double got = std::max (cascadeMagnitude (result, 2.0 * kPi * f / sampleRate), 1e-12);
        worst = std::max (worst, std::abs (20.0 * std::log10 (want / got)));
    }

    // The negated test also makes a NaN error fail.
    if (! (worst <= kMaxErrorDb))
        return fail ("fit-not-better");

    result.ok = true;
    return result;
}
