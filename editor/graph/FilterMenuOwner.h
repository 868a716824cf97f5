#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SettingsWriter;
class RadialFilterMenu;
class WeaverLookAndFeel;

// Owns the open filter-type menu: opens it on a band, applies the chosen type, and deletes the
// menu after it closes, from a posted call so the menu is never deleted inside its own event
// handler. Every menu gets a serial number; a posted deletion removes only the menu it was
// posted for, never a newer one opened since (a right-click on another band while one is open).
class FilterMenuOwner
{
public:
    struct Request
    {
        juce::Component& parent;
        SettingsWriter& params;
        const WeaverLookAndFeel& lookAndFeel;
        juce::Rectangle<float> area;      // the plot, as painted
        int band = 0;
    };

    FilterMenuOwner();
    ~FilterMenuOwner();

    // Selects the band (one gesture), replaces any open menu and opens a new one with the focus.
    void show (const Request&);
    // Removes and deletes the open menu now, without calling its callbacks.
    void close();

    RadialFilterMenu* getMenu() const noexcept { return menu.get(); }

    // The type a choice writes, then the Q that suits it; each write a gesture of its own.
    static void applyType (SettingsWriter&, int band, int type);

private:
    void deletePosted (int menuSerial);

    std::unique_ptr<RadialFilterMenu> menu;
    int serial = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilterMenuOwner)
    JUCE_DECLARE_NON_COPYABLE (FilterMenuOwner)
};
