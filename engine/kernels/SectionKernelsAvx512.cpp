// The section pipeline, 8 doubles per vector, fused multiply-adds (compiled for that instruction set; see the engine's
// CMake file).
#include "engine/kernels/SectionKernels.h"

#if VELA_WIDE_KERNELS
#include "engine/kernels/SectionKernelBody.h"

bool SectionKernels::runAvx512 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    // Five vectors (twenty sections) per chunk: longer chunks pay more in their ramps at the
    // processor's 128-sample sub-blocks than they gain in steady steps.
    return runList<8, 5> (sections, count, buffer, n, stateOut);
}
#endif
