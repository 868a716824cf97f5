#pragma once

// What the section pipeline hands to its vector kernels. Kept free of library headers: the
// kernels are compiled for wider instruction sets, and an inline library function compiled there
// could be picked by the linker for code that runs on any processor.

// The four- and eight-lane kernels are built by GCC on x86-64 (the build gives their files the
// instruction sets). Sanitizer builds keep the two-lane kernel only, like the other dispatched code.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) \
    && ! defined(__SANITIZE_ADDRESS__)
    #define VELA_WIDE_KERNELS 1
#else
    #define VELA_WIDE_KERNELS 0
#endif

// Whether the band loops and kernels use fused multiply-adds: wherever the processor has them
// (and the build made the fused versions).
inline bool fusedArithmetic() noexcept
{
#if VELA_WIDE_KERNELS
    return __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

struct PipelineSection
{
    typedef double Lanes __attribute__ ((vector_size (16)));

    // y = b0 x + s1; s1 = (b1 x + s2) - a1 y; s2 = b2 x - a2 y, channels 0 and 1 in the lanes.
    double b0, b1, b2, a1, a2;
    Lanes* s1;
    Lanes* s2;
    bool bandEnd;   // the last section of its band: its output is narrowed to float
};

// One kernel per instruction set (SectionKernels*.cpp). Each runs count sections over n
// interleaved channel pairs in buffer (kLeadPad readable doubles before it), writes the final
// states to stateOut (s1 channel 0, s1 channel 1, s2 channel 0, s2 channel 1 per section), and
// returns false when a band's output was not finite or beyond the float range.
namespace SectionKernels
{
constexpr int kLeadPad = 8;

bool runSse2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept;
bool runFma2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept;
bool runAvx2 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept;
bool runAvx512 (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept;
} // namespace SectionKernels
