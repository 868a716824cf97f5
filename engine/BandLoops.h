// The band loops' section step and the loops that need it fast, included (without a guard) once
// per arithmetic, inside a namespace that first defines Lanes and VELA_FUSED_LANES: 0 for plain
// multiply-adds, 1 (in a region built for FMA) for fused ones with one rounding. The pipeline
// kernels do the same operations in their own widths, so every path gives the same samples.
//
//   y = b0 x + s1;   s1 = (b1 x + s2) - a1 y;   s2 = b2 x - a2 y

#if VELA_FUSED_LANES
inline Lanes mulAdd (Lanes a, Lanes b, Lanes c) noexcept { return (Lanes) _mm_fmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c); }
inline Lanes negMulAdd (Lanes a, Lanes b, Lanes c) noexcept { return (Lanes) _mm_fnmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c); }
#else
inline Lanes mulAdd (Lanes a, Lanes b, Lanes c) noexcept { return a * b + c; }
inline Lanes negMulAdd (Lanes a, Lanes b, Lanes c) noexcept { return c - a * b; }
#endif
#undef VELA_FUSED_LANES

template <class Coefficients>
__attribute__ ((always_inline)) inline Lanes step (Lanes x, const Coefficients& c, Lanes& s1, Lanes& s2) noexcept
{
    const Lanes y = mulAdd (Lanes { c.b0, c.b0 }, x, s1);
    s1 = negMulAdd (Lanes { c.a1, c.a1 }, y, mulAdd (Lanes { c.b1, c.b1 }, x, s2));
    s2 = negMulAdd (Lanes { c.a2, c.a2 }, y, Lanes { c.b2, c.b2 } * x);
    return y;
}
