#include "editor/graph/FilterMenuOwner.h"

#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/RadialFilterMenu.h"
#include "plugin/SettingsWriter.h"

FilterMenuOwner::FilterMenuOwner() = default;

FilterMenuOwner::~FilterMenuOwner()
{
    close();
}

void FilterMenuOwner::show (const Request& r)
{
    if (r.band < 0 || r.band >= BandLimits::kNumBands)
        return;

    r.params.setOnce (r.params.global (ParamIDs::selectedBand), (float) r.band);
    close();

    const auto centreHz = WeaverEngine::getBandTable()[(size_t) r.band].frequency;
    const auto type = (int) r.params.bandValue (ParamIDs::BandType, r.band);
    ++serial;
    menuParams = &r.params;
    menuBand = r.band;
    menu = std::make_unique<RadialFilterMenu> (type, GraphGeometry::roundedFreqString (centreHz) + " Hz", r.lookAndFeel,
                                               static_cast<RadialFilterMenu::Owner*> (this));

    const auto topLeft = GraphDragRules::menuTopLeft (r.area, r.rangeDb, centreHz, r.params.display().getBandGain (r.band),
                                                      r.parent.getWidth(), r.parent.getHeight());
    menu->setTopLeftPosition (topLeft);
    r.parent.addAndMakeVisible (*menu);
    // Only a component on screen can take the focus (an editor off screen has none to give).
    if (menu->isShowing())
        menu->grabKeyboardFocus();
}

void FilterMenuOwner::close()
{
    if (menu == nullptr)
        return;

    // Cut off from its owner first: removing a focused menu would otherwise dismiss it.
    menu->owner = nullptr;

    if (auto* parent = menu->getParentComponent())
        parent->removeChildComponent (menu.get());

    menu.reset();
}

void FilterMenuOwner::filterTypeChosen (int type)
{
    if (menuParams != nullptr)
        applyType (*menuParams, menuBand, type);
}

void FilterMenuOwner::filterMenuDismissed()
{
    // Deleted from a posted call, never inside the menu's own event handler; the serial makes
    // sure the call deletes this menu and not a newer one opened since.
    juce::WeakReference<FilterMenuOwner> self (this);
    juce::MessageManager::callAsync ([self, mySerial = serial]
    {
        if (auto* owner = self.get())
            owner->deletePosted (mySerial);
    });
}

void FilterMenuOwner::deletePosted (int menuSerial)
{
    if (menu != nullptr && menuSerial == serial)
        close();
}

void FilterMenuOwner::applyType (SettingsWriter& params, int band, int type)
{
    if (type < 0 || type >= BandLimits::kNumFilterTypes)
        return;

    // Type before Q: the Q a band takes depends on its type. One step of the history.
    const EditHistory::Action action (params.history());
    params.setOnce (params.band (ParamIDs::BandType, band), (float) type);
    params.setOnce (params.band (ParamIDs::BandQ, band), (float) BandLimits::defaultQForType (type));
}
