#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The filter-type menu of the band list's TYPE cell and of a console strip's type selector:
// eight items, ID = type + 1, the band's current type ticked.
namespace BandTypeMenu
{
juce::PopupMenu create (int currentType, juce::LookAndFeel* lookAndFeel);

// Shows the menu asynchronously over `screenArea`; `onResult` gets the chosen type, and is not
// called when the menu is dismissed. Whatever `onResult` touches it must check is still alive.
void show (int currentType, juce::LookAndFeel* lookAndFeel, juce::Rectangle<int> screenArea,
           std::function<void (int type)> onResult);
} // namespace BandTypeMenu
