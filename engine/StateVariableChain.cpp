/*
 * Designs and runs chains of trapezoidal state-variable sections for the cut and band-pass band
 * types. designCut and designBandPass choose section counts, cutoffs and damping by searching the
 * analog-prototype response given by sectionMagnitude. They write the shared sections array,
 * numMain, numSections, resonance, highPass, kind and level, and processBlock reads all of these.
 * processBlock sends chains of 1 to 4 main sections to runFixed and runs every other count one
 * sample at a time through processSample. A design must run before processing. A redesign keeps
 * the integrator states of sections already in use, so sound continues across parameter changes.
 */
#include "engine/kernels/CpuDispatch.h"
#include "engine/StateVariableChain.h"

#include "engine/BandDesignRules.h"
#include "engine/HpeqInstance.h"
#include "engine/SampleLanes.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
using Lanes = StateVariableChain::Lanes;

// A lane whose output is not finite has its integrator states cleared in every section, so the
// chain plays its design again from the next sample instead of staying NaN.
inline void clearFailedLanes (Lanes y, StateVariableChain::Section* sections, int count) noexcept
{
    // Infinity minus itself is NaN, so one subtraction tests both lanes at once.
    const Lanes z = y - y; // 0 for finite values, NaN otherwise
    // Both lanes are finite on almost every sample, so two comparisons skip the per-lane isfinite
    // loop.
    if (z[0] == 0.0 && z[1] == 0.0)
        return;
    for (int lane = 0; lane < 2; ++lane)
        if (! std::isfinite (y[lane]))
            for (int k = 0; k < count; ++k)
                sections[k].ic1[lane] = sections[k].ic2[lane] = 0.0;
}

// Anything at or below -100 dB becomes true silence instead of a tiny factor; 6 dB gives about
// 1.995.
double linearLevel (float gainDb) noexcept
{
    return gainDb > -100.0f ? std::pow (10.0, gainDb / 20.0) : 0.0;
}

// A magnitude of zero gives -infinity, so the callers floor or test the magnitude first (1e-12 in
// designCut, 1e-300 in designBandPass).
double toDb (double magnitude) noexcept
{
    return 20.0 * std::log10 (magnitude);
}
} // namespace

// The coefficients are precomputed so that tick needs no division per sample. Example: cutoff =
// fs/4 gives g = tan(pi/4) = 1, and with the Butterworth k of about 1.414, a1 = a2 = a3 = 1/3.414,
// about 0.293. The cutoff must stay below fs/2 for tan to stay finite, so the designs clamp it to
// 0.49 fs.
void StateVariableChain::Section::setCutoff (double cutoff, double sampleRate, double damping) noexcept
{
    g = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    k = damping;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

std::complex<double> StateVariableChain::sectionResponse (double f, double sampleRate, double g,
                                                                        double k, int output) noexcept
{
    // Dividing by g normalises s to the section cutoff. At f equal to the cutoff, s = j and the
    // denominator is jk, so |LP| = 1/k, which is 0.707 (-3 dB) for the Butterworth damping.
    const std::complex<double> s (0.0, std::tan (juce::MathConstants<double>::pi * f / sampleRate) / g);
    const std::complex<double> den = s * s + k * s + 1.0;
    switch (output)
    {
        case HighPassOutput: return s * s / den;
        case BandPassOutput: return s / den;
        // Any output value other than high-pass or band-pass gives the low-pass response.
        default:             return 1.0 / den;
    }
}

double StateVariableChain::sectionMagnitude (double f, double cutoff, double sampleRate,
                                                           double k, int output) noexcept
{
    // g is computed exactly as setCutoff computes it, so the design searches measure the same
    // filter that runs.
    return std::abs (sectionResponse (f, sampleRate, std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate), k, output));
}

void StateVariableChain::designCut (double fs, double f, double q, float gainDb, float slope,
                                                  bool lowPass) noexcept
{
    // Example: slope 0.5 gives x = 4.25, so there are 4 whole sections plus one fractional
    // section, 5 in all. Slope 0 gives 1 section and slope 1 gives exactly 8. The count is capped
    // at one below kMaxSections, which keeps a slot free for the resonance section.
    const double x = 7.5 * (double) slope + 0.5;
    const int whole = (int) std::trunc (x);
    const double phi = x - whole;
    // A fraction of 0.001 or less counts as whole, so float error just above a whole number does
    // not add a section.
    const bool fractional = phi > 0.001;
    const int count = std::clamp (whole + (fractional ? 1 : 0), 0, kMaxSections - 1);

    const bool withResonance = q > 0.75;
    // The blend grows with the log of q over 0.7071 and is clamped to 0..1. Q of 0.75 or less adds
    // no resonance section at all.
    resonance = withResonance ? std::clamp (std::log (q / 0.7071) / 3.342315453925933, 0.0, 1.0) : 0.0;
    level = linearLevel (gainDb);

    // Cutoffs tried during the search are capped just below Nyquist, so tan stays finite.
    const double evalLimit = 0.499 * fs;
    const int output = lowPass ? LowPassOutput : HighPassOutput;

    // Cutoff of the fractional section: moved away from the main cutoff (below it for a low cut,
    // above it for a high cut) the more, the smaller the fraction.
    auto fractionalCutoff = [&] (double r)
    {
        // The cutoff is r scaled geometrically toward a limit: phi near 1 stays at r, and phi near
        // 0 reaches the limit. Example: a low-pass with r = 1000 Hz, fs = 48 kHz and phi = 0.5 has
        // a limit of 8000 Hz and gives 1000 × 8^0.5, about 2828 Hz.
        const double limit = lowPass ? std::min (8.0 * r, 0.478 * fs) : std::max (r / 8.0, 5.0);
        return r * std::pow (limit / r, 1.0 - phi);
    };

    // Magnitude at f of the whole main sections at cutoff r, times the fractional section. The
    // search below finds the r where this product is -3 dB.
    auto chainMagnitude = [&] (double r)
    {
        const double main = sectionMagnitude (f, std::min (r, evalLimit), fs, kButterworthK, output);
        double m = std::pow (main, whole);
        if (fractional)
            m *= sectionMagnitude (f, std::min (fractionalCutoff (r), evalLimit), fs, kButterworthK, output);
        return m;
    };

    // The bracket is 0.3 f to 3 f, a ratio of 10. It is capped near Nyquist for a low-pass and
    // floored near 5 Hz for a high-pass, and hi is never left below lo.
    double lo, hi;
    if (lowPass)
    {
        lo = 0.3 * f;
        hi = std::min (0.478 * fs, 3.0 * f);
    }
    else
    {
        lo = 1.01 * std::max (0.3 * f, 5.0);
        hi = std::max (lo, std::min (0.45 * fs, 3.0 * f));
    }

    // Thirty geometric halvings shrink the bracket ratio of 10 to 10^(1/2^30), which is far finer
    // than audible.
    for (int step = 0; step < 30; ++step)
    {
        const double r = std::sqrt (lo * hi);
        const double m = chainMagnitude (r);
        // For a low-pass, too little level at f means the cutoff is too low, so lo rises. For a
        // high-pass it means the cutoff is too high, so hi falls.
        const bool tooLow = m <= 1e-12 || toDb (m) < -3.0;
        if (lowPass)
            (tooLow ? lo : hi) = r;
        else
            (tooLow ? hi : lo) = r;
    }

    double fc = std::sqrt (lo * hi);
    if (lowPass)
        fc = std::min (fc, 0.478 * fs);
    const double fracCut = fractionalCutoff (fc);

    // This must run before numSections is updated, because clearNewSections clears only the
    // indices above the old count.
    clearNewSections (count + (withResonance ? 1 : 0));
    numMain = count;
    numSections = count + (withResonance ? 1 : 0);
    for (int i = 0; i < numSections; ++i)
    {
        // The fractional section sits at index whole, after the whole sections. The resonance
        // section, at index count, takes the main cutoff.
        const double cutoff = (fractional && i == whole) ? fracCut : fc;
        sections[i].setCutoff (std::clamp (cutoff, 1.0, 0.49 * fs), fs, kButterworthK);
    }

    highPass = ! lowPass;
    kind = lowPass ? LowPassChain : HighPassChain;
}

void StateVariableChain::designBandPass (double fs, double f, double q, float gainDb,
                                                       float slope) noexcept
{
    const int pairs = BandDesignRules::bandPassPairs (slope);
    // The stage Q from the table is scaled by q, which is floored at 0.35.
    const double t = BandDesignRules::kBandPassStageQ[pairs] * std::max (q, 0.35);

    double hpCut, lpCut, k;
    if (t >= 0.65)
    {
        // Narrow: both halves at the band, damping from the stage Q.
        hpCut = lpCut = std::clamp (f, 5.0, 0.499 * fs);
        // Capping t at 60 keeps the damping at or above 1/60.
        k = 1.0 / std::min (t, 60.0);
    }
    else
    {
        // Wide: Butterworth halves spread apart until the chain is -3 dB at fe, B/2 octaves below f.
        k = kButterworthK;
        // The bandwidth is 1/q octaves, fixed at 5 for q of 0.2 or less. Example: q = 1 gives one
        // octave, so fe = f/sqrt(2), floored at 5 Hz.
        const double octaves = q <= 0.2 ? 5.0 : 1.0 / q;
        const double fe = std::max (f / std::pow (2.0, octaves / 2.0), 5.0);

        auto cutoffs = [&] (double spread, double& hp, double& lp)
        {
            // The two halves are spread apart by spread octaves, centred geometrically on f.
            hp = std::clamp (f / std::pow (2.0, spread / 2.0), 5.0, 0.499 * fs);
            lp = std::min (f * std::pow (2.0, spread / 2.0), 0.499 * fs);
        };
        auto relativeDb = [&] (double spread)
        {
            double hp, lp;
            cutoffs (spread, hp, lp);
            auto chain = [&] (double at)
            {
                return std::pow (sectionMagnitude (at, hp, fs, k, HighPassOutput), pairs)
                       * std::pow (sectionMagnitude (at, lp, fs, k, LowPassOutput), pairs);
            };
            // Level at fe relative to level at f. The 1e-300 floors keep both the division and the
            // logarithm finite.
            return toDb (std::max (chain (fe), 1e-300) / std::max (chain (f), 1e-300));
        };

        double spread = 0.0;
        // If the edge is already above -3 dB with both halves at f, spread stays 0. Otherwise the
        // relative level rises as the spread widens, and 24 bisection steps on 0 to octaves + 3
        // find the spread where it reaches -3 dB.
        if (relativeDb (0.0) <= -3.0)
        {
            double lo = 0.0, hi = octaves + 3.0;
            for (int step = 0; step < 24; ++step)
            {
                const double mid = 0.5 * (lo + hi);
                (relativeDb (mid) < -3.0 ? lo : hi) = mid;
            }
            spread = 0.5 * (lo + hi);
        }
        cutoffs (spread, hpCut, lpCut);
    }

    clearNewSections (2 * pairs);
    for (int i = 0; i < pairs; ++i)
    {
        sections[i].setCutoff (hpCut, fs, k);
        sections[pairs + i].setCutoff (lpCut, fs, k);
    }
    // A band-pass chain has no resonance section.
    numMain = numSections = 2 * pairs;
    resonance = 0.0;
    highPass = false;
    kind = BandPassChain;

    // Normalise so the chain has exactly the band gain at f.
    level = linearLevel (gainDb);
    const double atBand = std::pow (sectionMagnitude (f, hpCut, fs, k, HighPassOutput), pairs)
                          * std::pow (sectionMagnitude (f, lpCut, fs, k, LowPassOutput), pairs);
    // If the chain is practically silent at f, normalising is skipped so that level cannot blow
    // up.
    if (atBand > 1e-10)
        level /= atBand;
}

// Nothing is cleared when the chain shrinks or keeps its size, and the min() keeps the index
// inside the array.
void StateVariableChain::clearNewSections (int newCount) noexcept
{
    // Sections that come into use start from silence; running ones keep their states.
    for (int i = numSections; i < std::min (newCount, kMaxSections); ++i)
        sections[i].ic1 = sections[i].ic2 = Lanes {};
}

// This clears all kMaxSections sections, not only those in use.
void StateVariableChain::clearStates() noexcept
{
    for (auto& s : sections)
        s.ic1 = s.ic2 = Lanes {};
}

//==============================================================================
// A chain of a fixed number of main sections with its states in local variables, so they stay
// in registers across samples. Same arithmetic as processSample.
template <int count>
__attribute__ ((always_inline)) inline void StateVariableChain::runFixed (float* c0, float* c1, int n) noexcept
{
    // The local array always has room for the resonance section, but only total entries are copied
    // and used.
    constexpr int size = count + 1; // room for the resonance section
    const bool withResonance = numSections > numMain;
    const int total = count + (withResonance ? 1 : 0);
    Section s[size];
    for (int k = 0; k < total; ++k)
        s[k] = sections[k];
    // A band-pass chain takes its first half as high-pass sections, a high-pass chain takes all of
    // them, and a low-pass chain takes none.
    const int half = kind == BandPassChain ? count / 2 : (highPass ? count : 0);
    const double a = resonance;
    const double out = level;

    for (int i = 0; i < n; ++i)
    {
        // With no second channel, lane 1 runs on zeros.
        const auto input = SampleLanes::load (c0[i], c1 != nullptr ? c1[i] : 0.0f);
        Lanes x = input.lanes;
        Lanes bp, lp;

        // High-pass outputs for the first `half` sections, low-pass outputs for the rest.
#pragma GCC unroll 8
        for (int k = 0; k < count; ++k)
        {
            tick (s[k], x, bp, lp);
            // The high-pass output is rebuilt as x - k·bp - lp from the same tick.
            x = k < half ? x - s[k].k * bp - lp : lp;
        }

        if (withResonance)
        {
            tick (s[count], x, bp, lp);
            const Lanes r = highPass ? x - s[count].k * bp - lp : lp;
            x = a * r + (1.0 - a) * x;
        }

        if (out != 1.0)
            x = x * out;

        // The local copies are cleared, so a reset lane restarts from the next sample of this
        // block and the cleared state is written back below.
        clearFailedLanes (x, s, total);
        SampleLanes::store (x, input, false, 1.0f, c0 + i, c1 != nullptr ? c1 + i : nullptr);
    }

    // Only the integrator states go back; the coefficients did not change.
    for (int k = 0; k < total; ++k)
    {
        sections[k].ic1 = s[k].ic1;
        sections[k].ic2 = s[k].ic2;
    }
}

// Built with fused multiply-add where the processor has it, and for the baseline.
VELA_FMA_CLONES
void StateVariableChain::processBlock (float* c0, float* c1, int n) noexcept
{
    // A count of 0, or more than 4, takes the per-sample path.
    switch (numMain)
    {
        case 1: runFixed<1> (c0, c1, n); return;
        case 2: runFixed<2> (c0, c1, n); return;
        case 3: runFixed<3> (c0, c1, n); return;
        case 4: runFixed<4> (c0, c1, n); return;
        default: break;
    }

    for (int i = 0; i < n; ++i)
    {
        const float x0 = c0[i];
        const float x1 = c1 != nullptr ? c1[i] : 0.0f;
        const Lanes y = processSample (Lanes { (double) x0, (double) x1 });
        clearFailedLanes (y, sections, numSections);
        c0[i] = HpeqInstance::finishSample (y[0], x0, false, 1.0f);
        if (c1 != nullptr)
            c1[i] = HpeqInstance::finishSample (y[1], x1, false, 1.0f);
    }
}
