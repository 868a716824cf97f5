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

// The section step of the band loops, on channels 0 and 1: y = b0 x + s1; s1 = (b1 x + s2) - a1 y;
// s2 = b2 x - a2 y, each multiply-add fused to one rounding when fused (the kernels do the same
// in their own widths). Inline it into a function built for FMA, or the fused form is slow.
namespace SectionMaths
{
typedef double Lanes __attribute__ ((vector_size (16)));

template <bool fused>
__attribute__ ((always_inline)) inline Lanes mulAdd (Lanes a, Lanes b, Lanes c) noexcept
{
    if constexpr (fused)
        return Lanes { __builtin_fma (a[0], b[0], c[0]), __builtin_fma (a[1], b[1], c[1]) };
    else
        return a * b + c;
}

template <bool fused>
__attribute__ ((always_inline)) inline Lanes negMulAdd (Lanes a, Lanes b, Lanes c) noexcept
{
    if constexpr (fused)
        return Lanes { __builtin_fma (-a[0], b[0], c[0]), __builtin_fma (-a[1], b[1], c[1]) };
    else
        return c - a * b;
}

template <bool fused, class Coefficients>
__attribute__ ((always_inline)) inline Lanes step (Lanes x, const Coefficients& c, Lanes& s1, Lanes& s2) noexcept
{
    const Lanes y = mulAdd<fused> (Lanes { c.b0, c.b0 }, x, s1);
    s1 = negMulAdd<fused> (Lanes { c.a1, c.a1 }, y, mulAdd<fused> (Lanes { c.b1, c.b1 }, x, s2));
    s2 = negMulAdd<fused> (Lanes { c.a2, c.a2 }, y, Lanes { c.b2, c.b2 } * x);
    return y;
}
} // namespace SectionMaths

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
