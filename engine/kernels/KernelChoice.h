#pragma once

#include "engine/SectionPipeline.h"

#include <string>

// Which section kernel the engine runs: the fastest this processor has, unless the environment
// variable VELA_SIMD names one (plain, sse2, avx2 or avx512), for diagnosis and bug reports. A
// kernel the processor or the build cannot run is not forced: the fastest runs, and the answer
// says why. Every kernel gives the same samples; only the speed differs.
namespace KernelChoice
{
struct Choice
{
    SectionPipeline::Kernel kernel = SectionPipeline::Kernel::Sse2;
    std::string requested;   // what VELA_SIMD said, empty when unset
    bool forced = false;     // the requested kernel runs
    // "avx2 (the fastest here)", "plain (VELA_SIMD=plain)", "avx2 (VELA_SIMD=avx512: not available here)".
    std::string describe() const;
};

// "plain", "sse2", "avx2", "avx512".
const char* name (SectionPipeline::Kernel) noexcept;

// The choice a VELA_SIMD value makes (null or empty: none), without forcing anything.
Choice choose (const char* value);

// Reads VELA_SIMD and forces what it names, once per process (the first call does the work,
// when the plug-in loads); later calls give the same answer.
const Choice& applyFromEnvironment();
} // namespace KernelChoice
