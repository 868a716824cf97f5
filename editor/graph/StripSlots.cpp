/*
 * Builds the default slot table once, on the first call, snapping each of six target frequencies
 * to a band through the frequency table.
 */
#include "editor/graph/StripSlots.h"

#include "engine/FrequencyTable.h"

const StripSlots& defaultStripSlots()
{
    static const auto bands = []
    {
        StripSlots result {};
        const double targets[kNumStripSlots] = { 60.0, 150.0, 400.0, 1000.0, 3000.0, 8000.0 };

        for (size_t s = 0; s < result.size(); ++s)
            result[s] = FrequencyTable::nearestBandWithin (targets[s]);

        return result;
    }();

    return bands;
}
