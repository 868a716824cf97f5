#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "plugin/StateProperties.h"

// The editor's UI state, kept as properties on the root of the parameter tree (their names are in
// plugin/StateProperties.h) so that the host's state save carries it. Stored values come from
// outside (sessions, hand-edited state), so every reader accepts only well-formed values and
// falls back to the default otherwise.
namespace EditorProperties
{
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 2.5f;

// true/false, 1/0 (as numbers or text); anything else gives the fallback.
bool readBool (const juce::ValueTree& root, const juce::Identifier& id, bool fallback);

// A finite number, clamped to the scale range; a missing, malformed or non-finite value gives 1.
float readGuiScale (const juce::ValueTree& root);

float clampScale (float scale) noexcept;

// One of the graph's ranges (6, 12, 24 or 36 dB each way); anything else gives 12.
float readGraphRange (const juce::ValueTree& root);

void write (juce::ValueTree root, const juce::Identifier& id, const juce::var& value);
} // namespace EditorProperties
