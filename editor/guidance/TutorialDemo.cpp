/*
 * Sends preview settings for a few bands through the SettingsWriter, choosing each band with
 * nearestBandWithin for a frequency. followAll ends a demo. showCuts repeats showBell first, so
 * both shapes show together.
 */
#include "editor/guidance/TutorialDemo.h"

#include "engine/FrequencyTable.h"
#include "plugin/SettingsWriter.h"

namespace TutorialDemo
{
void showBell (SettingsWriter& settings)
{
    settings.preview (FrequencyTable::nearestBandWithin (240.0), { 5.0f, BandLimits::kDefaultQ, BandLimits::Bell, BandLimits::kDefaultSlope });
}

void showCuts (SettingsWriter& settings)
{
    showBell (settings);
    settings.preview (FrequencyTable::nearestBandWithin (45.0), { 0.0f, BandLimits::kShapeQ, BandLimits::LowCut, 4.0f / 9.0f });
    settings.preview (FrequencyTable::nearestBandWithin (12500.0), { -4.0f, BandLimits::kShapeQ, BandLimits::HighShelf, BandLimits::kDefaultSlope });
}

void restoreFromParameters (SettingsWriter& settings)
{
    settings.followAll();
}
} // namespace TutorialDemo
