#pragma once

// Moving one sample of channels 0 and 1 between float buffers and the two double lanes the bells
// and chains run on, with the output guard applied to both channels at once.

#include <cmath>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace SampleLanes
{
typedef double Lanes __attribute__ ((vector_size (16)));

// The input pair kept as floats (for the guard) and widened to doubles.
struct Input
{
#if defined(__SSE2__)
    __m128 floats;
#else
    float floats[2];
#endif
    Lanes lanes;
};

inline Input load (float x0, float x1) noexcept
{
    Input in;
#if defined(__SSE2__)
    in.floats = _mm_unpacklo_ps (_mm_set_ss (x0), _mm_set_ss (x1));
    in.lanes = (Lanes) _mm_cvtps_pd (in.floats);
#else
    in.floats[0] = x0;
    in.floats[1] = x1;
    in.lanes = Lanes { (double) x0, (double) x1 };
#endif
    return in;
}

// Narrows y to float; a NaN or a value beyond the float range gives the input back. With the
// wet factor on: x + (y - x) wet. Writes channel 0, and channel 1 when out1 is not null.
inline void store (Lanes y, const Input& in, bool wetOn, float wet, float* out0, float* out1) noexcept
{
#if defined(__SSE2__)
    __m128 out = _mm_cvtpd_ps ((__m128d) y);
    const __m128 magnitude = _mm_and_ps (out, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    const __m128 inRange = _mm_cmple_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::max()));
    out = _mm_or_ps (_mm_and_ps (inRange, out), _mm_andnot_ps (inRange, in.floats));
    if (wetOn)
        out = _mm_add_ps (in.floats, _mm_mul_ps (_mm_sub_ps (out, in.floats), _mm_set1_ps (wet)));
    *out0 = _mm_cvtss_f32 (out);
    if (out1 != nullptr)
        *out1 = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
#else
    for (int c = 0; c < 2; ++c)
    {
        auto v = (float) y[c];
        if (! (std::abs (v) <= std::numeric_limits<float>::max()))
            v = in.floats[c];
        if (wetOn)
            v = in.floats[c] + (v - in.floats[c]) * wet;
        if (c == 0)
            *out0 = v;
        else if (out1 != nullptr)
            *out1 = v;
    }
#endif
}
} // namespace SampleLanes
