#pragma once

// The section pipeline for one vector width, included by each SectionKernels*.cpp so that it is
// compiled for that file's instruction set. Everything here has internal linkage.
//
// W doubles per vector hold P = W / 2 sections times two channels (lane 2p + c). Chunks of up to
// C vectors (C P sections, kept in registers) run over the whole block, one after another,
// through a buffer of doubles. Within a chunk of V vectors, lane pair p of vector v holds the
// section at position k = p V + v, which works on sample t - k at step t. A vector's input is
// then the previous vector's output of the step before, lane for lane, and only the first vector
// needs a shuffle (the last vector's pairs moved up by one, the new sample entering at pair 0).
// The first and last steps of a chunk, where some positions have no sample yet (or any more),
// keep those positions' states untouched.
//
// Failures need no test per step: a section maps a non-finite input to a non-finite output
// (b0 x + s1 with x infinite or NaN), so a band output that left the float range shows in the
// list's last output at the same sample, and one scan of the block at the end finds it.

#include "engine/kernels/SectionKernels.h"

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
    static constexpr I lanes { 0, 1 };
};
template <> struct Vec<4>
{
    typedef double D __attribute__ ((vector_size (32)));
    typedef long long I __attribute__ ((vector_size (32)));
    typedef float F __attribute__ ((vector_size (16)));
    static constexpr I shiftUp { 2, 3, 4, 5 };
    static constexpr I lanes { 0, 1, 2, 3 };
};
template <> struct Vec<8>
{
    typedef double D __attribute__ ((vector_size (64)));
    typedef long long I __attribute__ ((vector_size (64)));
    typedef float F __attribute__ ((vector_size (32)));
    static constexpr I shiftUp { 6, 7, 8, 9, 10, 11, 12, 13 };
    static constexpr I lanes { 0, 1, 2, 3, 4, 5, 6, 7 };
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

template <int W, int V>
struct Chunk
{
    using D = typename Vec<W>::D;
    using I = typename Vec<W>::I;
    static constexpr int P = W / 2;
    static constexpr int L = V * P;

    D b0[V], b1[V], b2[V], a1[V], a2[V];
    D s1[V], s2[V], y[V];
    I end[V], delay[V];
    unsigned endBits[V];
    bool hasEnd[V], allEnd[V];

    __attribute__ ((always_inline)) inline void load (const PipelineSection* sec, int m) noexcept
    {
        #pragma GCC unroll 16
        for (int v = 0; v < V; ++v)
        {
            endBits[v] = 0;
            #pragma GCC unroll 16
            for (int p = 0; p < P; ++p)
            {
                const int k = p * V + v;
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
                    endBits[v] |= (s.bandEnd ? 1u : 0u) << lane;
                }
            }
            hasEnd[v] = endBits[v] != 0;
            allEnd[v] = endBits[v] == (1u << W) - 1;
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
                const int k = p * V + v;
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

#if defined(__AVX512F__)
    // Position k = p V + v moves on to the next chunk of the list: its states for the chunk it
    // finished go to out, its coefficients and states come from next (or the identity, past the
    // end of the list). Masked loads, broadcasts and stores touch lanes 2p and 2p + 1 only.
    template <int p, int v>
    __attribute__ ((always_inline)) inline void changeOver (const PipelineSection& next, bool real, double* out) noexcept
    {
        static_assert (W == 8, "eight lanes only");
        static const PipelineSection identity { 1.0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, false };
        static const double zeros[2] = { 0.0, 0.0 };
        constexpr __mmask8 pair = (__mmask8) (3u << (2 * p));
        // Lane 2p of a vector stored at (or loaded from) a - 2p is a[0].
        auto shifted = [] (const double* a) noexcept { return reinterpret_cast<double*> (reinterpret_cast<__UINTPTR_TYPE__> (a) - 2 * p * sizeof (double)); };

        _mm512_mask_storeu_pd (shifted (out), pair, (__m512d) s1[v]);
        _mm512_mask_storeu_pd (shifted (out + 2), pair, (__m512d) s2[v]);

        const auto& s = real ? next : identity;
        b0[v] = (D) _mm512_mask_broadcastsd_pd ((__m512d) b0[v], pair, _mm_load_sd (&s.b0));
        b1[v] = (D) _mm512_mask_broadcastsd_pd ((__m512d) b1[v], pair, _mm_load_sd (&s.b1));
        b2[v] = (D) _mm512_mask_broadcastsd_pd ((__m512d) b2[v], pair, _mm_load_sd (&s.b2));
        a1[v] = (D) _mm512_mask_broadcastsd_pd ((__m512d) a1[v], pair, _mm_load_sd (&s.a1));
        a2[v] = (D) _mm512_mask_broadcastsd_pd ((__m512d) a2[v], pair, _mm_load_sd (&s.a2));
        const double* from1 = real ? reinterpret_cast<const double*> (s.s1) : zeros;
        const double* from2 = real ? reinterpret_cast<const double*> (s.s2) : zeros;
        s1[v] = (D) _mm512_mask_loadu_pd ((__m512d) s1[v], pair, shifted (from1));
        s2[v] = (D) _mm512_mask_loadu_pd ((__m512d) s2[v], pair, shifted (from2));

        endBits[v] = (endBits[v] & ~(3u << (2 * p))) | ((s.bandEnd ? 3u : 0u) << (2 * p));
        hasEnd[v] = endBits[v] != 0;
    }
#endif

    // The top pair of in, then the lower pairs of last, moved up by one pair.
    static __attribute__ ((always_inline)) inline D shiftIn (D in, D last) noexcept
    {
        if constexpr (W == 2)
        {
            (void) last;
            return in;
        }
#if ! defined(__clang__)
        else
            return __builtin_shuffle (in, last, Vec<W>::shiftUp);
#endif
    }

    // A band's output leaves it as a float: the band-end lanes of vector v narrowed.
    __attribute__ ((always_inline)) inline D narrowEnds (int v, D out) const noexcept
    {
#if defined(__AVX512F__)
        if constexpr (W == 8)
            // The merge is part of the widening, so no blend follows.
            return (D) _mm512_mask_cvtps_pd ((__m512d) out, (__mmask8) endBits[v],
                                             _mm512_maskz_cvtpd_ps ((__mmask8) 0xff, (__m512d) out));
        else
#endif
            return allEnd[v] ? Ops<W>::narrow (out) : Ops<W>::select (end[v], Ops<W>::narrow (out), out);
    }

    // Which positions a step may change: all, or only those whose sample index t - k has reached
    // 0 (Head), is still below n (Tail), or both.
    enum Ramp { Steady, Head, Tail, Both };

    // One step. in holds the new sample pair in its top two lanes. Positions outside the ramp's
    // range keep their states.
    template <Ramp ramp>
    __attribute__ ((always_inline)) inline void step (D in, int t, int n) noexcept
    {
        D x[V];
        x[0] = shiftIn (in, y[V - 1]);
        #pragma GCC unroll 16
        for (int v = 1; v < V; ++v)
            x[v] = y[v - 1];

        #pragma GCC unroll 16
        for (int v = 0; v < V; ++v)
        {
            // The band loop's arithmetic, operation for operation.
            D n1 = s1[v], n2 = s2[v];
            D out = Arith<W>::sectionStep (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], n1, n2);

            if constexpr (ramp != Steady)
            {
                I valid = I {} - 1;
                if constexpr (ramp == Head || ramp == Both)
                    valid &= delay[v] <= (I {} + t);
                if constexpr (ramp == Tail || ramp == Both)
                    valid &= delay[v] > (I {} + (t - n));
                n1 = (D) (((I) n1 & valid) | ((I) s1[v] & ~valid));
                n2 = (D) (((I) n2 & valid) | ((I) s2[v] & ~valid));
            }
            s1[v] = n1;
            s2[v] = n2;
            y[v] = hasEnd[v] ? narrowEnds (v, out) : out;
        }
    }

    // The pair for sample t sits in the top two lanes of the W doubles ending at it.
    static __attribute__ ((always_inline)) inline D input (const double* buffer, int t) noexcept
    {
        D in;
        __builtin_memcpy (&in, buffer + 2 * t + 2 - W, sizeof (D));
        return in;
    }

    // Position L - 1 (the top pair of the last vector) finished sample j.
    __attribute__ ((always_inline)) inline void emit (double* buffer, int j) const noexcept
    {
        buffer[2 * j] = y[V - 1][W - 2];
        buffer[2 * j + 1] = y[V - 1][W - 1];
    }

    // After step t, the last position holds sample t - (L - 1), once there is one.
    __attribute__ ((always_inline)) inline void output (double* buffer, int t) const noexcept
    {
        if (t >= L - 1)
            emit (buffer, t - (L - 1));
    }

    __attribute__ ((always_inline)) inline void run (const PipelineSection* sec, int m, double* buffer, int n, double* stateOut) noexcept
    {
        load (sec, m);

        const int steps = n + L - 1;
        int t = 0;
        for (; t < L - 1 && t < n; ++t)
        {
            step<Head> (input (buffer, t), t, n);
            output (buffer, t);
        }
        // Only blocks shorter than the pipeline: the first positions done, the last not yet started.
        for (; t < L - 1; ++t)
        {
            step<Both> (D {}, t, n);
            output (buffer, t);
        }
        for (; t < n; ++t)
        {
            step<Steady> (input (buffer, t), t, n);
            output (buffer, t);
        }
        for (; t < steps; ++t)
        {
            step<Tail> (D {}, t, n);
            output (buffer, t);
        }

        save (m, stateOut);
    }
};

// A list longer than one chunk, run as one continuous pipeline: position k takes up the next
// chunk's section at the step right after it finished the last sample of its current one, so
// the steps that only fill or drain the pipeline (L - 1 of them each way) are paid once per
// block instead of once per chunk. Needs n >= L: position 0 reads what the previous chunk wrote
// to the buffer L - 1 steps before. Every section still does the band loop's arithmetic on the
// same samples in the same order.
template <int W, int V>
struct FusedChunks : Chunk<W, V>
{
    using Base = Chunk<W, V>;
    using D = typename Base::D;
    static constexpr int L = Base::L;

    // Window step u of the change-over from one chunk to the next: position u changes over,
    // then all positions step. Until u = L - 1 the last position still finishes the old chunk.
    template <int u>
    __attribute__ ((always_inline)) inline void window (const PipelineSection* next, int mNext, double* out, double* buffer, int n) noexcept
    {
        if constexpr (u < L)
        {
            this->template changeOver<u / V, u % V> (next[u < mNext ? u : 0], u < mNext, out + 4 * u);
            this->template step<Base::Steady> (Base::input (buffer, u), u, n);
            this->emit (buffer, u < L - 1 ? n + u - (L - 1) : 0);
            window<u + 1> (next, mNext, out, buffer, n);
        }
    }

    __attribute__ ((always_inline)) inline void run (const PipelineSection* sec, int count, double* buffer, int n, double* stateOut) noexcept
    {
        const int chunks = (count + L - 1) / L;
        this->load (sec, count < L ? count : L);

        int t = 0;
        for (; t < L - 1; ++t)
        {
            this->template step<Base::Head> (Base::input (buffer, t), t, n);
            this->output (buffer, t);
        }
        for (int chunk = 0;; ++chunk)
        {
            for (; t < n; ++t)
            {
                this->template step<Base::Steady> (Base::input (buffer, t), t, n);
                this->output (buffer, t);
            }
            if (chunk + 1 == chunks)
                break;
            const int first = (chunk + 1) * L;
            window<0> (sec + first, count - first, stateOut + 4 * chunk * L, buffer, n);
            t = L;
        }
        for (; t < n + L - 1; ++t)
        {
            this->template step<Base::Tail> (D {}, t, n);
            this->output (buffer, t);
        }

        const int first = (chunks - 1) * L;
        this->save (count - first, stateOut + 4 * first);
    }
};

template <int W, int C>
struct ChunkRunner
{
    static void run (const PipelineSection* sec, int m, int vectors, double* buffer, int n, double* stateOut) noexcept
    {
        if (vectors == C)
        {
            Chunk<W, C> chunk {};
            chunk.run (sec, m, buffer, n, stateOut);
            return;
        }
        ChunkRunner<W, C - 1>::run (sec, m, vectors, buffer, n, stateOut);
    }
};

template <int W>
struct ChunkRunner<W, 0>
{
    static void run (const PipelineSection*, int, int, double*, int, double*) noexcept {}
};

// Whether all of the n channel pairs are finite (x - x is 0 for finite x and NaN otherwise).
template <int W>
bool allFinite (const double* buffer, int n) noexcept
{
    using D = typename Vec<W>::D;
    D spread {};
    int i = 0;
    for (; i + W <= 2 * n; i += W)
    {
        D x;
        __builtin_memcpy (&x, buffer + i, sizeof (D));
        spread += x - x;
    }
    double rest = 0.0;
    for (; i < 2 * n; ++i)
        rest += buffer[i] - buffer[i];
    bool finite = rest == 0.0;
    #pragma GCC unroll 16
    for (int lane = 0; lane < W; ++lane)
        finite = finite && spread[lane] == 0.0;
    return finite;
}

// Up to C vectors per chunk, the list shared out evenly over as few chunks as that allows (a
// chunk of few vectors leaves the units waiting on its sections' recurrences).
//
// On eight lanes, a list of several chunks runs continuously instead where that costs fewer
// vector steps: separate chunks pay their fill and drain steps each, the continuous run pays
// them once, plus a change-over per position, and pads its last chunk to full length.
template <int W, int C>
bool runList (const PipelineSection* sections, int count, double* buffer, int n, double* stateOut) noexcept
{
    constexpr int P = W / 2;
    int chunks = (count + C * P - 1) / (C * P);

#if defined(__AVX512F__)
    if constexpr (W == 8)
    {
        constexpr int L = C * P;
        long separate = 0;
        for (int first = 0, left = chunks; first < count; --left)
        {
            const int vectors = ((count - first + left - 1) / left + P - 1) / P;
            separate += (long) vectors * (n + vectors * P - 1);
            first += vectors * P;
        }
        // A change-over step counts as one and a half ordinary steps: the weight that picked the
        // faster plan on the benchmark settings (32 bells of orders 1 to 4, 121 of order 10).
        const long continuous = (long) C * ((long) chunks * n + (chunks - 1) * L / 2 + L - 1);
        if (chunks > 1 && n >= L && continuous < separate)
        {
            FusedChunks<W, C> list {};
            list.run (sections, count, buffer, n, stateOut);
            return allFinite<W> (buffer, n);
        }
    }
#endif

    for (int first = 0; first < count; --chunks)
    {
        const int left = count - first;
        const int vectors = ((left + chunks - 1) / chunks + P - 1) / P;
        const int m = vectors * P < left ? vectors * P : left;
        ChunkRunner<W, C>::run (sections + first, m, vectors, buffer, n, stateOut + 4 * first);
        first += m;
    }
    // A band output beyond the float range or not finite reaches the last output unchanged in kind.
    return allFinite<W> (buffer, n);
}
} // namespace
