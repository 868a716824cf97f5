// The section pipeline, 4 doubles per vector, fused multiply-adds (compiled for that instruction set; see the engine's
// CMake file).
#include "engine/kernels/SectionKernels.h"

#if VELA_WIDE_KERNELS
#include "engine/kernels/SectionKernelBody.h"

bool SectionKernels::runAvx2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    // Four vectors per chunk: their states and outputs stay in the sixteen registers, and shorter
    // ramps suit the processor's 128-sample sub-blocks.
    return runList<4, 4> (sections, count, buffer, n, stateOut);
}
#endif
