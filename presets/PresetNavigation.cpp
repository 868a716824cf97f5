/*
 * Finds the preset next to or before the current one and loads it, moving on past entries that
 * fail to load; stepTarget only picks an index, while step does the loading through
 * PresetManager::loadPreset.
 */
#include "presets/PresetNavigation.h"

namespace PresetNavigation
{
int stepTarget (const std::vector<PresetFile::Entry>& presets, const juce::String& currentName, int direction)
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
} // namespace PresetNavigation
