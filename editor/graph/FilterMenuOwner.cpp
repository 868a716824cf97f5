#include "editor/graph/FilterMenuOwner.h"

#include "editor/BandParameterAccess.h"
#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/RadialFilterMenu.h"
#include "engine/WeaverEngine.h"

FilterMenuOwner::FilterMenuOwner() = default;

FilterMenuOwner::~FilterMenuOwner()
{
    close();
}

void FilterMenuOwner::show (const Request& r)
{
    if (r.band < 0 || r.band >= WeaverEngine::kNumBands)
        return;

    BandParameterAccess::setOnce (r.params.global (ParamIDs::selectedBand), (float) r.band);
    close();

    const auto centreHz = WeaverEngine::getBandTable()[(size_t) r.band].frequency;
    const auto type = (int) r.params.bandValue (ParamIDs::BandType, r.band);
    const auto mySerial = ++serial;
    juce::WeakReference<FilterMenuOwner> self (this);
    auto* params = &r.params;
    auto* engine = &r.engine;
    const auto band = r.band;

    menu = std::make_unique<RadialFilterMenu> (
        type, GraphGeometry::roundedFreqString (centreHz) + " Hz", r.lookAndFeel,
        [params, engine, band] (int chosen) { applyType (*params, *engine, band, chosen); },
        [self, mySerial]
        {
            juce::MessageManager::callAsync ([self, mySerial]
            {
                if (auto* owner = self.get())
                    owner->deletePosted (mySerial);
            });
        });

    const auto topLeft = GraphDragRules::menuTopLeft (r.area, centreHz, r.engine.getBandGain (r.band),
                                                      r.parent.getWidth(), r.parent.getHeight());
    menu->setTopLeftPosition (topLeft);
    r.parent.addAndMakeVisible (*menu);
    menu->grabKeyboardFocus();
}

void FilterMenuOwner::close()
{
    if (menu == nullptr)
        return;

    // Taken out of the callbacks first: removing a focused menu would otherwise dismiss it.
    menu->onSelect = nullptr;
    menu->onDismiss = nullptr;

    if (auto* parent = menu->getParentComponent())
        parent->removeChildComponent (menu.get());

    menu.reset();
}

void FilterMenuOwner::deletePosted (int menuSerial)
{
    if (menu != nullptr && menuSerial == serial)
        close();
}

void FilterMenuOwner::applyType (BandParameterAccess& params, WeaverEngine& engine, int band, int type)
{
    if (type < 0 || type > 7)
        return;

    const auto q = GraphDragRules::qForChosenType (type);
    BandParameterAccess::setOnce (params.band (ParamIDs::BandType, band), (float) type);
    BandParameterAccess::setOnce (params.band (ParamIDs::BandQ, band), q);
    // Type before Q; the curve changes at once rather than at the next poll.
    engine.setBandFilterType (band, type);
    engine.setBandQ (band, q);
}
