#pragma once

// The section pipeline for one vector width, included by each SectionKernels*.cpp so that it is
// compiled for that file's instruction set. Everything here has internal linkage.
//
// W doubles per vector hold P = W / 2 consecutive sections times two channels (lane 2p + c).
// Chunks of up to C vectors (C P sections, kept in registers) run over the whole block, one
// after another, through a buffer of doubles. Within a chunk the section at position k works on
// sample t - k at step t; after each step every section's output moves one position up and the
// next input sample enters at position 0. The first and last steps of a chunk, where some
// positions have no sample yet (or any more), keep those positions' states untouched.

#include "engine/SectionKernels.h"

#include <immintrin.h>

namespace
{
template <int W> struct Vec;
template <> struct Vec<2>
{
    typedef double D __attribute__ ((vector_size (16)));
    typedef long long I __attribute__ ((vector_size (16)));
    typedef float F __attribute__ ((vector_size (8)));
    static constexpr I shiftUp { 0, 1 };
};
template <> struct Vec<4>
{
    typedef double D __attribute__ ((vector_size (32)));
    typedef long long I __attribute__ ((vector_size (32)));
    typedef float F __attribute__ ((vector_size (16)));
    static constexpr I shiftUp { 2, 3, 4, 5 };
};
template <> struct Vec<8>
{
    typedef double D __attribute__ ((vector_size (64)));
    typedef long long I __attribute__ ((vector_size (64)));
    typedef float F __attribute__ ((vector_size (32)));
    static constexpr I shiftUp { 6, 7, 8, 9, 10, 11, 12, 13 };
};

// Narrowing to float and back, and a lane select, in the instructions of each width.
template <int W>
struct Ops
{
    using D = typename Vec<W>::D;
    using I = typename Vec<W>::I;
    static D narrow (D y) noexcept { return __builtin_convertvector (__builtin_convertvector (y, typename Vec<W>::F), D); }
    static D select (I mask, D a, D b) noexcept { return (D) (((I) a & mask) | ((I) b & ~mask)); }
};
#if defined(__SSE2__)
template <>
inline Vec<2>::D Ops<2>::narrow (Vec<2>::D y) noexcept { return (Vec<2>::D) _mm_cvtps_pd (_mm_cvtpd_ps ((__m128d) y)); }
#endif
#if defined(__AVX__)
template <>
inline Vec<4>::D Ops<4>::narrow (Vec<4>::D y) noexcept { return (Vec<4>::D) _mm256_cvtps_pd (_mm256_cvtpd_ps ((__m256d) y)); }
template <>
inline Vec<4>::D Ops<4>::select (Vec<4>::I mask, Vec<4>::D a, Vec<4>::D b) noexcept
{
    return (Vec<4>::D) _mm256_blendv_pd ((__m256d) b, (__m256d) a, (__m256d) mask);
}
#endif
#if defined(__AVX512F__)
template <>
inline Vec<8>::D Ops<8>::narrow (Vec<8>::D y) noexcept { return (Vec<8>::D) _mm512_maskz_cvtps_pd ((__mmask8) 0xff, _mm512_maskz_cvtpd_ps ((__mmask8) 0xff, (__m512d) y)); }
#endif

// The section step in this file's arithmetic: fused where the file is built with FMA.
template <int W>
struct Arith
{
    using V = typename Vec<W>::D;
#if defined(__FMA__)
    static V mulAdd (V a, V b, V c) noexcept
    {
        if constexpr (W == 2) return (V) _mm_fmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c);
    #if defined(__AVX__)
        else if constexpr (W == 4) return (V) _mm256_fmadd_pd ((__m256d) a, (__m256d) b, (__m256d) c);
    #endif
    #if defined(__AVX512F__)
        else if constexpr (W == 8) return (V) _mm512_fmadd_pd ((__m512d) a, (__m512d) b, (__m512d) c);
    #endif
        else return a * b + c;
    }
    static V negMulAdd (V a, V b, V c) noexcept
    {
        if constexpr (W == 2) return (V) _mm_fnmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c);
    #if defined(__AVX__)
        else if constexpr (W == 4) return (V) _mm256_fnmadd_pd ((__m256d) a, (__m256d) b, (__m256d) c);
    #endif
    #if defined(__AVX512F__)
        else if constexpr (W == 8) return (V) _mm512_fnmadd_pd ((__m512d) a, (__m512d) b, (__m512d) c);
    #endif
        else return c - a * b;
    }
#else
    static V mulAdd (V a, V b, V c) noexcept { return a * b + c; }
    static V negMulAdd (V a, V b, V c) noexcept { return c - a * b; }
#endif
    static __attribute__ ((always_inline)) inline V sectionStep (V x, V b0, V b1, V b2, V a1, V a2, V& s1, V& s2) noexcept
    {
        const V y = mulAdd (b0, x, s1);
        s1 = negMulAdd (a1, y, mulAdd (b1, x, s2));
        s2 = negMulAdd (a2, y, b2 * x);
        return y;
    }
};

constexpr double kFloatMax = 3.40282346638528859811704183484516925440e+38;

template <int W, int V>
struct Chunk
{
    using D = typename Vec<W>::D;
    using I = typename Vec<W>::I;
    using F = typename Vec<W>::F;
    static constexpr int P = W / 2;
    static constexpr int L = V * P;

    D b0[V], b1[V], b2[V], a1[V], a2[V];
    D s1[V], s2[V], y[V];
    I end[V], delay[V];
    bool hasEnd[V];
    I bad {};
    D spread {};   // stays 0 while every narrowed value is finite

    __attribute__ ((always_inline)) inline void load (const PipelineSection* sec, int m) noexcept
    {
        #pragma GCC unroll 16
        for (int v = 0; v < V; ++v)
        {
            hasEnd[v] = false;
            #pragma GCC unroll 16
            for (int p = 0; p < P; ++p)
            {
                const int k = v * P + p;
                // Positions past the list pass their input through unchanged.
                const PipelineSection identity { 1.0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, false };
                const auto& s = k < m ? sec[k] : identity;
                #pragma GCC unroll 16
                for (int c = 0; c < 2; ++c)
                {
                    const int lane = 2 * p + c;
                    b0[v][lane] = s.b0;
                    b1[v][lane] = s.b1;
                    b2[v][lane] = s.b2;
                    a1[v][lane] = s.a1;
                    a2[v][lane] = s.a2;
                    s1[v][lane] = k < m ? (*s.s1)[c] : 0.0;
                    s2[v][lane] = k < m ? (*s.s2)[c] : 0.0;
                    end[v][lane] = s.bandEnd ? -1 : 0;
                    delay[v][lane] = k;
                }
                hasEnd[v] = hasEnd[v] || s.bandEnd;
            }
            y[v] = D {};
        }
    }

    __attribute__ ((always_inline)) inline void save (int m, double* stateOut) noexcept
    {
        #pragma GCC unroll 16
        for (int v = 0; v < V; ++v)
            #pragma GCC unroll 16
            for (int p = 0; p < P; ++p)
            {
                const int k = v * P + p;
                if (k >= m)
                    continue;
                #pragma GCC unroll 16
                for (int c = 0; c < 2; ++c)
                {
                    stateOut[4 * k + c] = s1[v][2 * p + c];
                    stateOut[4 * k + 2 + c] = s2[v][2 * p + c];
                }
            }
    }

    // The top pair of below, then the lower lanes of at, moved up by one pair.
    static __attribute__ ((always_inline)) inline D shiftIn (D below, D at) noexcept
    {
        if constexpr (W == 2)
        {
            (void) at;
            return below;
        }
#if ! defined(__clang__)
        else
            return __builtin_shuffle (below, at, Vec<W>::shiftUp);
#endif
    }

    // One step. in holds the new sample pair in its top two lanes. With masked, positions whose
    // sample index t - k lies outside 0..n-1 keep their states and raise no failure.
    template <bool masked>
    __attribute__ ((always_inline)) inline void step (D in, int t, int n) noexcept
    {
        D x[V];
        x[0] = shiftIn (in, y[0]);
        #pragma GCC unroll 16
        for (int v = 1; v < V; ++v)
            x[v] = shiftIn (y[v - 1], y[v]);

        #pragma GCC unroll 16

        for (int v = 0; v < V; ++v)
        {
            // The band loop's arithmetic, operation for operation.
            D n1 = s1[v], n2 = s2[v];
            D out = Arith<W>::sectionStep (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], n1, n2);

            I valid = I {} - 1;
            if constexpr (masked)
            {
                const I index = (I {} + t) - delay[v];
                valid = (index >= 0) & (index < n);
                n1 = (D) (((I) n1 & valid) | ((I) s1[v] & ~valid));
                n2 = (D) (((I) n2 & valid) | ((I) s2[v] & ~valid));
            }
            s1[v] = n1;
            s2[v] = n2;

            if (hasEnd[v])
            {
                // A band's output leaves it as a float.
                const D narrowed = Ops<W>::narrow (out);
                if constexpr (masked)
                {
                    const D magnitude = (D) ((I) narrowed & (I {} + 0x7fffffffffffffffLL));
                    bad |= end[v] & valid & ~(I) (magnitude <= kFloatMax);
                }
                else
                {
                    // Infinity (beyond the float range) or NaN leaves NaN here. Other lanes
                    // narrowed on the way are finite unless an intermediate value left the
                    // float range, and then the bands just run on their own.
                    spread += narrowed - narrowed;
                }
                out = Ops<W>::select (end[v], narrowed, out);
            }
            y[v] = out;
        }
    }

    __attribute__ ((always_inline)) inline bool run (const PipelineSection* sec, int m, double* buffer, int n, double* stateOut) noexcept
    {
        load (sec, m);

        // The pair for sample t sits in the top two lanes of the W doubles ending at it.
        auto input = [buffer] (int t) noexcept {
            D in;
            __builtin_memcpy (&in, buffer + 2 * t + 2 - W, sizeof (D));
            return in;
        };
        auto output = [this, buffer] (int t) noexcept {
            const int j = t - (L - 1);
            if (j >= 0)
            {
                buffer[2 * j] = y[V - 1][W - 2];
                buffer[2 * j + 1] = y[V - 1][W - 1];
            }
        };

        const int steps = n + L - 1;
        int t = 0;
        for (; t < L - 1 && t < steps; ++t)
        {
            step<true> (t < n ? input (t) : D {}, t, n);
            output (t);
        }
        for (; t < n; ++t)
        {
            step<false> (input (t), t, n);
            output (t);
        }
        for (; t < steps; ++t)
        {
            step<true> (D {}, t, n);
            output (t);
        }

        save (m, stateOut);
        bool failed = false;
        #pragma GCC unroll 16
        for (int lane = 0; lane < W; ++lane)
            failed = failed || bad[lane] != 0 || spread[lane] != 0.0;
        return ! failed;
    }
};

template <int W, int C>
struct ChunkRunner
{
    static bool run (const PipelineSection* sec, int m, int vectors, double* buffer, int n, double* stateOut) noexcept
    {
        if (vectors == C)
        {
            Chunk<W, C> chunk;
            return chunk.run (sec, m, buffer, n, stateOut);
        }
        return ChunkRunner<W, C - 1>::run (sec, m, vectors, buffer, n, stateOut);
    }
};

template <int W>
struct ChunkRunner<W, 0>
{
    static bool run (const PipelineSection*, int, int, double*, int, double*) noexcept { return true; }
};

// C vectors per chunk at most (six measured best at four and eight lanes).
template <int W, int C>
bool runList (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    constexpr int P = W / 2;
    bool ok = true;
    for (int first = 0; first < count && ok; first += C * P)
    {
        const int m = count - first < C * P ? count - first : C * P;
        const int vectors = (m + P - 1) / P;
        ok = ChunkRunner<W, C>::run (sections + first, m, vectors, buffer, n, stateOut + 4 * first);
    }
    return ok;
}
} // namespace
