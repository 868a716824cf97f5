#include "engine/MatchedBellDesigner.h"

#include <benchmark/benchmark.h>

// One matched bell design, as the background thread runs it for a band near the top of the
// range (48 kHz, 12 kHz, Q 2, +6 dB). Argument: bell order (4 -> 4 biquads, 10 -> 6 biquads).
static void BM_MatchedBellDesign (benchmark::State& state)
{
    MatchedBellDesigner designer;
    const int order = (int) state.range (0);
    bool ok = true;

    for (auto _ : state)
    {
        const auto result = designer.design (48000.0, 12000.0, 2.0, 6.0f, order);
        ok = ok && result.ok;
        benchmark::DoNotOptimize (result);
    }

    if (! ok)
        state.SkipWithError ("design failed");
}
BENCHMARK (BM_MatchedBellDesign)->Arg (4)->Arg (10)->Unit (benchmark::kMillisecond);
