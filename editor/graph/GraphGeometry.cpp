#include "editor/graph/GraphGeometry.h"

#include "engine/WeaverEngine.h"

#include <cmath>

namespace GraphGeometry
{
juce::String roundedFreqString (double f)
{
    if (f <= 0.0)
        return "0";

    if (f >= 1000.0)
    {
        auto v = f / 1000.0;
        v = v < 10.0 ? std::round (v * 10.0) / 10.0 : std::round (v);
        return (v < 10.0 ? juce::String (v, 1) : juce::String ((int) v)) + "k";
    }

    const auto p = std::pow (10.0, std::floor (std::log10 (f)) - 1.0);
    return juce::String ((int) std::llround (std::round (f / p) * p));
}

int nearestBandToFreq (double hz)
{
    const auto& table = WeaverEngine::getBandTable();
    auto best = 0;
    auto bestDistance = std::abs (std::log (table[0].frequency / hz));

    for (int b = 1; b < WeaverEngine::kNumBands; ++b)
    {
        const auto d = std::abs (std::log (table[(size_t) b].frequency / hz));

        if (d < bestDistance)
        {
            bestDistance = d;
            best = b;
        }
    }

    return best;
}
} // namespace GraphGeometry
