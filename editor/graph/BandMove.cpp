#include "editor/graph/BandMove.h"

#include "editor/BandParameterAccess.h"
#include "engine/WeaverEngine.h"

#include <algorithm>
#include <cmath>

namespace BandMove
{
namespace
{
constexpr float kDefaultQ = 4.318f;

void setBand (BandParameterAccess& params, WeaverEngine& engine, int band, float gain, float q, int type, float slope)
{
    BandParameterAccess::setOnce (params.band (ParamIDs::BandGain, band), gain);
    BandParameterAccess::setOnce (params.band (ParamIDs::BandQ, band), q);
    BandParameterAccess::setOnce (params.band (ParamIDs::BandType, band), (float) type);
    BandParameterAccess::setOnce (params.band (ParamIDs::BandSlope, band), slope);

    // Type before Q: the Q a band takes depends on its type.
    engine.setBandFilterType (band, type);
    engine.setBandGain (band, gain);
    engine.setBandQ (band, q);
    engine.setBandSlope (band, slope);
}
} // namespace

bool isFree (const BandParameterAccess& params, const std::array<int, 6>& stripSlots, int band)
{
    return (int) params.bandValue (ParamIDs::BandType, band) == 0
        && std::abs (params.bandValue (ParamIDs::BandGain, band)) <= 0.05f
        && std::find (stripSlots.begin(), stripSlots.end(), band) == stripSlots.end();
}

int moveBandSettings (BandParameterAccess& params, WeaverEngine& engine, std::array<int, 6>& stripSlots, int from, int to)
{
    constexpr int last = ParamIDs::kNumBands - 1;

    if (from == to || from < 0 || from > last || to < 0 || to > last)
        return from;

    const auto step = to > from ? 1 : -1;
    auto target = -1;

    for (int d = to; d >= 0 && d <= last; d += step)
        if (d != from && isFree (params, stripSlots, d))
        {
            target = d;
            break;
        }

    if (target < 0)
        return from;

    const auto gain = params.bandValue (ParamIDs::BandGain, from);
    const auto q = params.band (ParamIDs::BandQ, from) != nullptr ? params.bandValue (ParamIDs::BandQ, from) : kDefaultQ;
    const auto type = (int) params.bandValue (ParamIDs::BandType, from);
    const auto slope = params.bandValue (ParamIDs::BandSlope, from);

    setBand (params, engine, from, 0.0f, kDefaultQ, 0, 0.0f);
    setBand (params, engine, target, gain, q, type, slope);

    for (auto& slot : stripSlots)
        if (slot == from)
            slot = target;

    return target;
}
} // namespace BandMove
