#include "editor/guidance/TutorialDemo.h"

#include "plugin/SettingsWriter.h"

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

void showBell (SettingsWriter& settings)
{
    settings.preview (nearestBand (240.0), { 5.0f, BandLimits::kDefaultQ, BandLimits::Bell, BandLimits::kDefaultSlope });
}

void showCuts (SettingsWriter& settings)
{
    showBell (settings);
    settings.preview (nearestBand (45.0), { 0.0f, BandLimits::kShapeQ, BandLimits::LowCut, 4.0f / 9.0f });
    settings.preview (nearestBand (12500.0), { -4.0f, BandLimits::kShapeQ, BandLimits::HighShelf, BandLimits::kDefaultSlope });
}

void restoreFromParameters (SettingsWriter& settings)
{
    settings.followAll();
}
} // namespace TutorialDemo
