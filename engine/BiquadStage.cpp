#include "engine/BiquadStage.h"

#include "engine/SampleLanes.h"
#include "engine/SectionKernels.h"

#include <cmath>

BiquadStage::Coefficients BiquadStage::Coefficients::fromUnnormalised (const double (&c)[6]) noexcept
{
    const double a0 = c[3];
    return { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
}

std::complex<double> BiquadStage::Coefficients::response (double f, double sampleRate) const noexcept
{
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

namespace
{
template <bool fused>
__attribute__ ((always_inline)) inline void runStages (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto input = SampleLanes::load (c0[i], c1 != nullptr ? c1[i] : 0.0f);
        BiquadStage::Lanes y = input.lanes;
        for (int s = 0; s < count; ++s)
            y = SectionMaths::step<fused> (y, stages[s].getCoefficients(), stages[s].state1(), stages[s].state2());

        // y - y is 0 for a finite value and NaN for infinities and NaN.
        const BiquadStage::Lanes z = y - y;
        if (! (z[0] == 0.0 && z[1] == 0.0))
            for (int lane = 0; lane < 2; ++lane)
                if (! std::isfinite (y[lane]))
                    for (int s = 0; s < count; ++s)
                    {
                        stages[s].state1()[lane] = 0.0;
                        stages[s].state2()[lane] = 0.0;
                    }

        SampleLanes::store (y, input, false, 1.0f, c0 + i, c1 != nullptr ? c1 + i : nullptr);
    }
}

#if VELA_WIDE_KERNELS
// Fused multiply-adds where the processor has them, as in the bells and the section pipeline.
__attribute__ ((target ("fma"))) void runStagesFused (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    runStages<true> (stages, count, c0, c1, n);
}
#endif
} // namespace

void BiquadStage::processCascade (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    if (count <= 0)
        return;
#if VELA_WIDE_KERNELS
    if (fusedArithmetic())
        return runStagesFused (stages, count, c0, c1, n);
#endif
    runStages<false> (stages, count, c0, c1, n);
}
