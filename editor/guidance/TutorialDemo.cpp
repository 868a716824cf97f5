#include "editor/guidance/TutorialDemo.h"

#include "editor/BandParameterAccess.h"
#include "engine/WeaverEngine.h"

#include <cmath>

namespace TutorialDemo
{
int nearestBand (double hz)
{
    const auto& table = WeaverEngine::getBandTable();
    auto best = 0;
    auto bestDistance = std::abs (std::log (table[0].frequency / hz));

    for (int b = 1; b < WeaverEngine::kNumBands; ++b)
    {
        const auto d = std::abs (std::log (table[(size_t) b].frequency / hz));

        if (d < bestDistance)
        {
            best = b;
            bestDistance = d;
        }
    }

    return best;
}

void showBell (WeaverEngine& display)
{
    const auto b = nearestBand (240.0);
    display.setBandFilterType (b, 0);
    display.setBandGain (b, 5.0f);
    display.setBandQ (b, 4.318);
    display.setBandSlope (b, 0.0f);
}

void showCuts (WeaverEngine& display)
{
    showBell (display);

    // Type first: entering a cut sets its own Q, which the 0.707 then replaces.
    const auto low = nearestBand (45.0);
    display.setBandFilterType (low, 4);
    display.setBandQ (low, 0.707);
    display.setBandSlope (low, 4.0f / 9.0f);

    const auto high = nearestBand (12500.0);
    display.setBandFilterType (high, 2);
    display.setBandQ (high, 0.707);
    display.setBandGain (high, -4.0f);
    display.setBandSlope (high, 0.0f);
}

void restoreFromParameters (WeaverEngine& display, const BandParameterAccess& params)
{
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        display.setBandFilterType (b, (int) params.bandValue (ParamIDs::BandType, b));
        display.setBandGain (b, juce::jlimit (-12.0f, 12.0f, params.bandValue (ParamIDs::BandGain, b)));
        display.setBandQ (b, juce::jlimit (0.1, 30.0, (double) params.bandValue (ParamIDs::BandQ, b)));
        display.setBandSlope (b, params.bandValue (ParamIDs::BandSlope, b));
    }
}
} // namespace TutorialDemo
