/*
 * Moves one band's settings to the nearest free band at or beyond the requested destination, away
 * from the source; a band is free when it is a Bell within the flat gain limit and no strip slot
 * holds it.
 */
#include "editor/graph/BandMove.h"

#include "plugin/SettingsWriter.h"

#include <algorithm>
#include <cmath>

namespace BandMove
{
bool isFree (const SettingsWriter& params, const StripSlots& stripSlots, int band)
{
    return (int) params.bandValue (ParamIDs::BandType, band) == BandLimits::Bell
        && std::abs (params.bandValue (ParamIDs::BandGain, band)) <= BandLimits::kFlatGainDb
        && std::find (stripSlots.begin(), stripSlots.end(), band) == stripSlots.end();
}

int moveBandSettings (SettingsWriter& params, StripSlots& stripSlots, int from, int to)
{
    constexpr int last = ParamIDs::kNumBands - 1;

    if (from == to || from < 0 || from > last || to < 0 || to > last)
        return from;

    const auto step = to > from ? 1 : -1;
    auto target = -1;

    // Moving from 3 to 7 tries 7, 8, 9 and on to the last band; nothing between 3 and 7 is tried.
    for (int d = to; d >= 0 && d <= last; d += step)
        if (d != from && isFree (params, stripSlots, d))
        {
            target = d;
            break;
        }

    if (target < 0)
        return from;

    const auto carried = params.bandSettings (from);
    const EditHistory::Action action (params.history());
    params.setBand (from, EngineSync::Band {}, false);
    params.setBand (target, carried, false);

    // Slots that showed the source now show the target.
    for (auto& slot : stripSlots)
        if (slot == from)
            slot = target;

    return target;
}
} // namespace BandMove
