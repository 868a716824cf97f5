#pragma once

#include "editor/graph/StripSlots.h"

class SettingsWriter;

// Carries a band's four settings to the first free band from `to` onwards (upwards when moving
// up, downwards when moving down), hopping over bands already in use. A free band is a flat Bell
// that no strip slot holds. The source band returns to its defaults; every write is a gesture of
// its own and the display engine follows at once. Returns the band reached, or `from` when
// nothing moved.
namespace BandMove
{
bool isFree (const SettingsWriter& params, const StripSlots& stripSlots, int band);

int moveBandSettings (SettingsWriter& params, StripSlots& stripSlots, int from, int to);
} // namespace BandMove
