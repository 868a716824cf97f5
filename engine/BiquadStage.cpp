/*
 * Normalises biquad coefficients, evaluates a stage's frequency response, and runs a cascade of
 * stages through one of two builds of the same loop headers. One build uses plain arithmetic and
 * the other is compiled with fused multiply-adds. processCascade picks between them at run time,
 * so both builds must take the same arguments.
 */
#include "engine/BiquadStage.h"

#include "engine/SampleLanes.h"
#include "engine/kernels/SectionKernels.h"

#include <cmath>

#include <immintrin.h>

BiquadStage::Coefficients BiquadStage::Coefficients::fromUnnormalised (const double (&c)[6]) noexcept
{
    // The array order is b0, b1, b2, a0, a1, a2, so a0 is the fourth entry, and every other entry
    // is divided by it.
    const double a0 = c[3];
    return { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
}

std::complex<double> BiquadStage::Coefficients::response (double f, double sampleRate) const noexcept
{
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    // z1 = e^-jw: at f = sampleRate / 4, w = pi / 2, so z1 = -j and z2 = -1, and the response
    // becomes (b0 - j b1 - b2) / (1 - j a1 - a2).
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

namespace
{
using Lanes = BiquadStage::Lanes;

namespace plainLoops
{
#define VELA_FUSED_LANES 0
#include "engine/BandLoops.h"
#include "engine/StageCascadeLoop.h"
} // namespace plainLoops

#if VELA_WIDE_KERNELS
// Fused multiply-adds where the processor has them, as in the bells and the section pipeline.
#pragma GCC push_options
#pragma GCC target ("fma")
namespace fusedLoops
{
#define VELA_FUSED_LANES 1
#include "engine/BandLoops.h"
#include "engine/StageCascadeLoop.h"

void runStagesFused (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    runStages (stages, count, c0, c1, n);
}
} // namespace fusedLoops
#pragma GCC pop_options
#endif
} // namespace

void BiquadStage::processCascade (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    // With no stages, the buffers are left untouched.
    if (count <= 0)
        return;
#if VELA_WIDE_KERNELS
    // Uses the fused build only where fusedArithmetic reports that the processor supports it;
    // otherwise the plain loop runs.
    if (fusedArithmetic())
        return fusedLoops::runStagesFused (stages, count, c0, c1, n);
#endif
    plainLoops::runStages (stages, count, c0, c1, n);
}
