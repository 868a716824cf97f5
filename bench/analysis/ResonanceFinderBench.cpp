// The live finder's cost: ten seconds of 48 kHz stereo fed in 480-sample pieces, as the input
// tap's drainer feeds it. Time per iteration / 10 s is its share of one core.

#include "analysis/ResonanceFinder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
void findLiveTenSeconds (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    std::vector<float> left ((size_t) (10.0 * rate)), right (left.size());
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, 0.1f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (random);
        right[i] = noise (random);
    }
    ResonanceFinder finder (rate);
    for (auto _ : state)
    {
        for (size_t at = 0; at + 480 <= left.size(); at += 480)
            finder.push (left.data() + at, right.data() + at, 480);
        benchmark::DoNotOptimize (finder.candidates());
    }
    state.SetLabel ("10 s of 48 kHz stereo");
}
BENCHMARK (findLiveTenSeconds)->Unit (benchmark::kMillisecond);
} // namespace
