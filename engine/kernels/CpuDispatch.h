#pragma once

// Hot loops are built twice, for a wider instruction set (fused multiply-add, or AVX2 for integer
// scans) and for the baseline one, and the loader picks the one the processor supports (GCC).
// Sanitizer builds keep a single version: their runtimes are not ready yet when the loader runs
// the selection. Clang 14 does not resolve clones of member functions at link time, so it builds
// one version too.
#if defined(__clang__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    #define VELA_FMA_CLONES
    #define VELA_AVX2_CLONES
#else
    #define VELA_FMA_CLONES __attribute__ ((target_clones ("fma", "default")))
    // Integer scans: twice the lanes of the baseline's.
    #define VELA_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#endif
