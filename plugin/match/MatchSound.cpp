/*
 * Turns a fit into a Sound in which only the eqMode preset global is set, to Normal, and every
 * band is a bell with its fitted gain and fixed Q and slope; channels stay empty, so applying it
 * leaves the routing as it is.
 */
#include "plugin/match/MatchSound.h"

#include "engine/BandLimits.h"

#include <cstring>

namespace MatchSound
{
Sound fromFit (const MatchFit::Result& fit)
{
    Sound sound;
    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        if (std::strcmp (ParamIDs::kPresetGlobals[g], ParamIDs::eqMode) == 0)
            sound.globals[(size_t) g] = (float) BandLimits::Normal;

    for (int b = 0; b < ParamIDs::kNumBands; ++b)
    {
        auto& band = sound.bands[(size_t) b];
        band[ParamIDs::BandGain] = fit.gains[(size_t) b];
        band[ParamIDs::BandQ] = (float) MatchFit::kQ;
        band[ParamIDs::BandType] = (float) BandLimits::Bell;
        band[ParamIDs::BandSlope] = (float) MatchFit::kSlope;
    }
    return sound;
}
} // namespace MatchSound
