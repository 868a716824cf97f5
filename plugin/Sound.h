#pragma once

#include "plugin/ParameterIds.h"

#include <array>
#include <optional>

// A whole sound, the one currency of what a preset file, a match fit and the tools set: the
// preset globals (ParamIDs::kPresetGlobals order), every band's parameters (ParamIDs::BandParam
// order) and its channel routing. Values are real values within float range; the parameters
// clamp and snap them when they are written. Applied as a whole: a band left empty goes back to
// its defaults, a global left empty stays as it is, and every band takes its channel (0, both,
// unless set). Selection and the on switch are not part of a sound.
struct Sound
{
    std::array<std::optional<float>, ParamIDs::kNumPresetGlobals> globals;
    std::array<std::array<std::optional<float>, ParamIDs::kParamsPerBand>, ParamIDs::kNumBands> bands;
    std::array<int, ParamIDs::kNumBands> channels {};
};
