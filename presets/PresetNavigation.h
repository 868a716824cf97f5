#pragma once

#include "presets/PresetManager.h"

#include <vector>

// Stepping through the listed presets, as the preset bar's arrows do.
namespace PresetNavigation
{
// Where a step goes: the entry after (direction > 0) or before the first one named exactly
// `currentName`, wrapping round; with no such entry, the first (next) or the last (previous).
// -1 for an empty list.
int stepTarget (const std::vector<PresetFile::Entry>& presets, const juce::String& currentName, int direction);

// Steps and loads. An entry that cannot be read is skipped for the next one in the same
// direction, each entry tried at most once, so a folder of broken files cannot loop for ever.
// The index loaded, or -1 when nothing could be (nothing then changes).
int step (PresetManager& manager, int direction);
} // namespace PresetNavigation
