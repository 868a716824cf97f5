/*
 * Builds the preset popup menu and maps its item ids back to preset list indices. Each preset
 * item's id is the size of presetOfItem just after its index is pushed, so presetIndexFor reverses
 * that numbering.
 */
#include "editor/presets/PresetMenu.h"

namespace PresetMenu
{
int Menu::presetIndexFor (int itemId) const noexcept
{
    return itemId >= 1 && itemId <= (int) presetOfItem.size() ? presetOfItem[(size_t) itemId - 1] : -1;
}

Menu build (const std::vector<PresetFile::Entry>& presets, const juce::String& currentName)
{
    Menu result;

    juce::StringArray categories;
    for (const auto& info : presets)
        categories.addIfNotAlreadyThere (info.category);

    for (const auto& category : categories)
    {
        result.menu.addSectionHeader (category);
        for (size_t i = 0; i < presets.size(); ++i)
        {
            if (presets[i].category != category)
                continue;
            result.presetOfItem.push_back ((int) i);
            // Example: presets A in X, B in Y and C in X give ids 1 for index 0, 2 for index 2 and
            // 3 for index 1, and "Save Preset..." gets id 4.
            result.menu.addItem ((int) result.presetOfItem.size(), presets[i].name, true, presets[i].name == currentName);
        }
    }

    result.menu.addSeparator();
    result.saveItemId = (int) result.presetOfItem.size() + 1;
    result.menu.addItem (result.saveItemId, "Save Preset...");
    return result;
}
} // namespace PresetMenu
