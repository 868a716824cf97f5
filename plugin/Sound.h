#pragma once

#include "plugin/ParameterIds.h"

#include <array>
#include <optional>

// A whole sound, the one currency of what a preset file, a match fit and the tools set: the
// preset globals (ParamIDs::kPresetGlobals order), every band's parameters (ParamIDs::BandParam
// order) and its channel routing. Values are real values within float range; the parameters
// clamp and snap them when they are written. Applied as a whole: a band left empty goes back to
// its defaults and a global left empty stays as it is. A sound that routes (a preset) gives every
// band its channel (0, both, 1 side only, 2 mid only) and takes every band out of bypass; one
// that does not (a match) leaves the routing as it is. A sound that switches on (a preset) turns
// the plug-in's own switch on. Selection is not part of a sound.
struct Sound
{
    using Channels = std::array<int, ParamIDs::kNumBands>;

    std::array<std::optional<float>, ParamIDs::kNumPresetGlobals> globals;
    std::array<std::array<std::optional<float>, ParamIDs::kParamsPerBand>, ParamIDs::kNumBands> bands;
    std::optional<Channels> channels;
    bool switchesOn = false;
};
