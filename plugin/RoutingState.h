#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "plugin/EngineSync.h"

// The band routing as the saved state carries it: the root properties "bandChannel" (one '0',
// '1' or '2' per band) and "bandBypass" (one '0' or '1' per band). Stored text comes from outside
// (sessions, hand-edited state): a band the text does not reach plays on both channels, unbypassed,
// and a channel digit outside 0..2 is brought into it.
namespace RoutingState
{
EngineSync::Routing read (const juce::ValueTree& root);

// "bandChannel" always; "bandBypass" when a band is bypassed or the root already has it, so that a
// state that never bypassed a band keeps saving as it did.
void write (juce::ValueTree root, const EngineSync::Routing&);
} // namespace RoutingState
