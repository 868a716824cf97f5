// The section pipeline, 2 doubles per vector (compiled for that instruction set; see the engine's
// CMake file).
#include "engine/kernels/SectionKernelBody.h"

bool SectionKernels::runSse2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    return runList<2, 4> (sections, count, buffer, n, stateOut);
}
