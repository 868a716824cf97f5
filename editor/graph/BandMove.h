#pragma once

#include <array>

class SettingsWriter;

// Carries a band's four settings to the first free band from `to` onwards (upwards when moving
// up, downwards when moving down), hopping over bands already in use. A free band is a flat Bell
// that no strip slot holds. The source band returns to its defaults; every write is a gesture of
// its own and the display engine follows at once. Returns the band reached, or `from` when
// nothing moved.
namespace BandMove
{
bool isFree (const SettingsWriter& params, const std::array<int, 6>& stripSlots, int band);

int moveBandSettings (SettingsWriter& params, std::array<int, 6>& stripSlots, int from, int to);
} // namespace BandMove
