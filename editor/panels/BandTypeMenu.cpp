/*
 * Builds the filter-type popup with one item per type and a tick on the current one, and shows it
 * asynchronously, turning the chosen item ID back into a type index for the callback.
 */
#include "editor/panels/BandTypeMenu.h"

#include "engine/WeaverEngine.h"

namespace BandTypeMenu
{
juce::PopupMenu create (int currentType, juce::LookAndFeel* lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel);

    for (int type = 0; type < BandLimits::kNumFilterTypes; ++type)
        menu.addItem (type + 1, WeaverEngine::getFilterTypeName (type), true, type == currentType);

    return menu;
}

void show (int currentType, juce::LookAndFeel* lookAndFeel, juce::Rectangle<int> screenArea,
           std::function<void (int type)> onResult)
{
    create (currentType, lookAndFeel)
        .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                        [onResult = std::move (onResult)] (int id)
                        {
                            // Dismissal (0) and out-of-range IDs never reach onResult; ID 3 gives
                            // type 2.
                            if (id > 0 && id <= BandLimits::kNumFilterTypes && onResult != nullptr)
                                onResult (id - 1);
                        });
}
} // namespace BandTypeMenu
