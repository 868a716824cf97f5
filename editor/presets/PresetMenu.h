#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetManager.h"

#include <vector>

namespace PresetMenu
{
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

Menu build (const std::vector<PresetFile::Entry>& presets, const juce::String& currentName);
} // namespace PresetMenu
