// The band loops' section step and the loops that need it fast, included (without a guard) once
// per arithmetic, inside a namespace that first defines Lanes, mulAdd (a b + c) and negMulAdd
// (c - a b): plain, or fused to one rounding in a region built for FMA. The pipeline kernels do
// the same operations in their own widths, so every path gives the same samples.
//
//   y = b0 x + s1;   s1 = (b1 x + s2) - a1 y;   s2 = b2 x - a2 y

template <class Coefficients>
__attribute__ ((always_inline)) inline Lanes step (Lanes x, const Coefficients& c, Lanes& s1, Lanes& s2) noexcept
{
    const Lanes y = mulAdd (Lanes { c.b0, c.b0 }, x, s1);
    s1 = negMulAdd (Lanes { c.a1, c.a1 }, y, mulAdd (Lanes { c.b1, c.b1 }, x, s2));
    s2 = negMulAdd (Lanes { c.a2, c.a2 }, y, Lanes { c.b2, c.b2 } * x);
    return y;
}
