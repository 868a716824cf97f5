// The section pipeline, 4 doubles per vector, fused multiply-adds (compiled for that instruction set; see the engine's
// CMake file).
#include "engine/SectionKernels.h"

#if VELA_WIDE_KERNELS
#include "engine/SectionKernelBody.h"

bool SectionKernels::runAvx2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    return runList<4, 6> (sections, count, buffer, n, stateOut);
}
#endif
