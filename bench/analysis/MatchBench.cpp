// The match's cost: learning five minutes of 48 kHz stereo audio, and fitting all 121 bands.

#include "analysis/MatchFit.h"
#include "analysis/SemitoneAnalyser.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// Five minutes of stereo noise, tilted down by a one-pole filter so the bands differ.
const std::vector<float>& channel (int which)
{
    // A one-pole low-pass over Gaussian noise; 300 s at 48 kHz is 14,400,000 samples.
    static const auto make = [] (unsigned seed)
    {
        std::vector<float> x ((size_t) (300.0 * kRate));
        std::mt19937 random (seed);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        float y = 0.0f;
        for (auto& s : x)
            s = y = 0.9f * y + noise (random);
        return x;
    };
    // Built once on first use and shared by every iteration, so generating the noise stays outside
    // the timed loop.
    static const std::vector<float> left = make (1), right = make (2);
    return which == 0 ? left : right;
}

void analyseFiveMinutes (benchmark::State& state)
{
    const auto& left = channel (0);
    const auto& right = channel (1);
    for (auto _ : state)
    {
        SemitoneAnalyser analyser (kRate);
        // 16384-sample pushes; the last one is the 14,848-sample remainder.
        for (size_t at = 0; at < left.size(); at += 16384)
        {
            const auto n = (int) std::min<size_t> (16384, left.size() - at);
            analyser.push (left.data() + at, right.data() + at, n);
        }
        // Consuming bandPower() keeps the analysis from being optimised away.
        benchmark::DoNotOptimize (analyser.bandPower());
    }
    state.SetLabel ("5 min of 48 kHz stereo");
}
BENCHMARK (analyseFiveMinutes)->Unit (benchmark::kMillisecond)->Iterations (3);

void fitAllBands (benchmark::State& state)
{
    MatchFit::Levels reference {}, source {};
    for (int b = 0; b < MatchFit::kNumBands; ++b)
    {
        // Reference levels ripple by up to ±9 dB around -40 dB; the source falls 0.05 dB per band.
        reference[(size_t) b] = -40.0 + 6.0 * std::sin (b * 0.21) + 3.0 * std::sin (b * 0.9);
        source[(size_t) b] = -40.0 - 0.05 * b;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (MatchFit::match (reference, source, kRate, {}));
}
BENCHMARK (fitAllBands)->Unit (benchmark::kMillisecond);
} // namespace
