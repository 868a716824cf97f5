#pragma once

#include "editor/graph/FilterMenuOwner.h"
#include "editor/graph/GraphDragController.h"

#include <functional>

// What the graph view keeps for the pointer and keys on the graph and its header: the drag, the
// open type menu, how key states are read (for the editor's keys too) and the hooks of the header
// menu's Help items.
struct GraphInteraction
{
    GraphDragController drag;
    FilterMenuOwner typeMenu;

    // Whether a key is held now; the X key state cannot be faked, so tests replace this.
    std::function<bool (int keyCode)> isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };

    // The Help items of the header menu, greyed while unset.
    std::function<void()> onQuickStart, onTutorial;
};
