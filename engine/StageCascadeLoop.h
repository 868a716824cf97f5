// The stage cascade loop, included (without a guard) after engine/BandLoops.h in each
// arithmetic's namespace (see BiquadStage.cpp).

__attribute__ ((always_inline)) inline void runStages (BiquadStage* stages, int count, float* c0, float* c1, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto input = SampleLanes::load (c0[i], c1 != nullptr ? c1[i] : 0.0f);
        BiquadStage::Lanes y = input.lanes;
        for (int s = 0; s < count; ++s)
            y = step (y, stages[s].getCoefficients(), stages[s].state1(), stages[s].state2());

        // y - y is 0 for a finite value and NaN for infinities and NaN.
        const BiquadStage::Lanes z = y - y;
        if (! (z[0] == 0.0 && z[1] == 0.0))
            for (int lane = 0; lane < 2; ++lane)
                if (! std::isfinite (y[lane]))
                    for (int s = 0; s < count; ++s)
                    {
                        stages[s].state1()[lane] = 0.0;
                        stages[s].state2()[lane] = 0.0;
                    }

        SampleLanes::store (y, input, false, 1.0f, c0 + i, c1 != nullptr ? c1 + i : nullptr);
    }
}
