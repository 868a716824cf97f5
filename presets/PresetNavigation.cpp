#include "presets/PresetNavigation.h"

namespace PresetNavigation
{
int stepTarget (const std::vector<PresetManager::Info>& presets, const juce::String& currentName, int direction)
{
    const int n = (int) presets.size();
    if (n == 0)
        return -1;

    for (int i = 0; i < n; ++i)
        if (presets[(size_t) i].name == currentName)
            return direction > 0 ? (i + 1) % n : (i + n - 1) % n;

    return direction > 0 ? 0 : n - 1;
}

int step (PresetManager& manager, int direction)
{
    const int n = (int) manager.presets.size();
    int index = stepTarget (manager.presets, manager.currentName, direction);

    for (int tried = 0; index >= 0 && tried < n; ++tried)
    {
        // Copied: a load never rescans, but the entry must outlive any change to the list.
        const auto info = manager.presets[(size_t) index];
        if (manager.loadPreset (info))
            return index;
        index = direction > 0 ? (index + 1) % n : (index + n - 1) % n;
    }
    return -1;
}

int Menu::presetIndexFor (int itemId) const noexcept
{
    return itemId >= 1 && itemId <= (int) presetOfItem.size() ? presetOfItem[(size_t) itemId - 1] : -1;
}

Menu buildMenu (const std::vector<PresetManager::Info>& presets, const juce::String& currentName)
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
            result.menu.addItem ((int) result.presetOfItem.size(), presets[i].name, true, presets[i].name == currentName);
        }
    }

    result.menu.addSeparator();
    result.saveItemId = (int) result.presetOfItem.size() + 1;
    result.menu.addItem (result.saveItemId, "Save Preset...");
    return result;
}
} // namespace PresetNavigation
