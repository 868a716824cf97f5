// The section pipeline, 8 doubles per vector, fused multiply-adds (compiled for that instruction set; see the engine's
// CMake file).
#include "engine/SectionKernels.h"

#if VELA_WIDE_KERNELS
#include "engine/SectionKernelBody.h"

bool SectionKernels::runAvx512 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    return runList<8, 6, 8> (sections, count, buffer, n, stateOut);
}
#endif
