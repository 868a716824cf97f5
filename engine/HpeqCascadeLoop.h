// The steady bell loop, included (without a guard) after engine/BandLoops.h in each arithmetic's
// namespace (see HpeqInstance.cpp).

// A fixed number of biquads in local variables, so the states stay in registers across
// samples instead of going through memory on every sample.
template <int count>
__attribute__ ((always_inline)) inline int runCascade (const HpeqInstance::Biquad* coefficients, Lanes (*state)[2],
                const float* in0, const float* in1, float* out0, float* out1, int n,
                bool wetOn, float wet, bool& failed) noexcept
{
    HpeqInstance::Biquad bq[count];
    Lanes s1[count], s2[count];
    for (int k = 0; k < count; ++k)
    {
        bq[k] = coefficients[k];
        s1[k] = state[k][0];
        s2[k] = state[k][1];
    }

    int i = 0;
    for (; i < n; ++i)
    {
        const float x0 = in0[i];
        const float x1 = in1 != nullptr ? in1[i] : 0.0f;
        const auto input = SampleLanes::load (x0, x1);
        Lanes x = input.lanes;

#pragma GCC unroll 10
        for (int k = 0; k < count; ++k)
            x = step (x, bq[k], s1[k], s2[k]);

        const bool finite = bothFinite (x);
        if (! finite)
        {
            x = passNonFinite (x, x0, x1);
            for (int k = 0; k < count; ++k)
                s1[k] = s2[k] = Lanes {};
        }

        SampleLanes::store (x, input, wetOn, wet, out0 + i, out1 != nullptr ? out1 + i : nullptr);

        if (! finite)
        {
            failed = true;
            ++i;
            break;
        }
    }

    for (int k = 0; k < count; ++k)
    {
        state[k][0] = s1[k];
        state[k][1] = s2[k];
    }
    return i;
}

