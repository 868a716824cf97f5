#pragma once

#include "analysis/MatchFit.h"
#include "plugin/Sound.h"

// What a match fit sets, as a sound: Normal mode, every band a bell at the fit's Q and slope with
// its fitted gain; the other globals and the band routing stay as they are. The one
// reading of a fit, used by the MATCH card's Apply and by vela-render's --save-preset and
// --save-state.
namespace MatchSound
{
Sound fromFit (const MatchFit::Result&);
} // namespace MatchSound
