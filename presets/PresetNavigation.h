#pragma once

#include "presets/PresetManager.h"

#include <vector>

// Stepping through the listed presets with the bar's arrows, and the preset menu's items.
namespace PresetNavigation
{
// Where a step goes: the entry after (direction > 0) or before the first one named exactly
// `currentName`, wrapping round; with no such entry, the first (next) or the last (previous).
// -1 for an empty list.
int stepTarget (const std::vector<PresetManager::Info>& presets, const juce::String& currentName, int direction);

// Steps and loads. An entry that cannot be read is skipped for the next one in the same
// direction, each entry tried at most once, so a folder of broken files cannot loop for ever.
// The index loaded, or -1 when nothing could be (nothing then changes).
int step (PresetManager& manager, int direction);

// The preset menu: a section per category in the order categories first occur in the list, the
// category's presets in list order, ticked when named `currentName`; then a separator and
// "Save Preset...". Item ids count from 1 in the order the items are added.
struct Menu
{
    juce::PopupMenu menu;
    std::vector<int> presetOfItem;   // list index of item id k at [k - 1]
    int saveItemId = 0;

    // The list index an item id stands for, or -1 (0, "Save Preset...", out of range).
    int presetIndexFor (int itemId) const noexcept;
};

Menu buildMenu (const std::vector<PresetManager::Info>& presets, const juce::String& currentName);
} // namespace PresetNavigation
