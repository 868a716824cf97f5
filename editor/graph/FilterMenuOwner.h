#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "editor/graph/RadialFilterMenu.h"

class SettingsWriter;
class WeaverLookAndFeel;

// Owns the open filter-type menu: opens it on a band, applies the chosen type, and deletes the
// menu after it closes, from a posted call so the menu is never deleted inside its own event
// handler. Every menu gets a serial number; a posted deletion removes only the menu it was
// posted for, never a newer one opened since (a right-click on another band while one is open).
class FilterMenuOwner : private RadialFilterMenu::Owner
{
public:
    struct Request
    {
        juce::Component& parent;
        SettingsWriter& params;
        const WeaverLookAndFeel& lookAndFeel;
        juce::Rectangle<float> area;      // the plot, as painted
        int band = 0;
        float rangeDb = 12.0f;            // the plot's range each way
    };

    FilterMenuOwner();
    ~FilterMenuOwner() override;

    // Selects the band (one gesture), replaces any open menu and opens a new one with the focus.
    void show (const Request&);
    // Removes and deletes the open menu now, without calling its callbacks.
    void close();

    RadialFilterMenu* getMenu() const noexcept { return menu.get(); }

    // The type a choice writes, then the Q that suits it; each write a gesture of its own.
    static void applyType (SettingsWriter&, int band, int type);

private:
    void filterTypeChosen (int type) override;
    void filterMenuDismissed() override;
    void deletePosted (int menuSerial);

    std::unique_ptr<RadialFilterMenu> menu;
    SettingsWriter* menuParams = nullptr;   // where the open menu's choice goes
    int menuBand = -1;                      // the band it was opened on
    int serial = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilterMenuOwner)
    JUCE_DECLARE_NON_COPYABLE (FilterMenuOwner)
};
