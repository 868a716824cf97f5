#pragma once

#include "analysis/MatchFit.h"
#include "plugin/Sound.h"

// What a match fit sets, as a whole sound: Normal mode, every band a bell at the fit's Q and
// slope with its fitted gain, on both channels; the other globals stay as they are. The one
// reading of a fit, used by the MATCH card's Apply and by vela-render's --save-preset and
// --save-state.
namespace MatchSound
{
Sound fromFit (const MatchFit::Result&);
} // namespace MatchSound
