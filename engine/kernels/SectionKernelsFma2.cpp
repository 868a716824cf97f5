// The section pipeline, 2 doubles per vector with fused multiply-adds (compiled for FMA; see the
// engine's CMake file): the two-lane kernel on processors whose band loops fuse.
#include "engine/kernels/SectionKernels.h"

#if VELA_WIDE_KERNELS
#include "engine/kernels/SectionKernelBody.h"

bool SectionKernels::runFma2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    return runList<2, 4> (sections, count, buffer, n, stateOut);
}
#endif
