#include "editor/panels/BandPanelContext.h"

#include "editor/BandParameterAccess.h"
#include "editor/panels/BandListing.h"
#include "plugin/LucentWeaverProcessor.h"

WeaverEngine* BandPanelContext::engine() const noexcept
{
    return processor != nullptr ? &processor->displayEngine : nullptr;
}

bool BandPanelContext::isSelected (int band) const
{
    return getSelectedBand != nullptr && getSelectedBand() == band;
}

float BandPanelContext::write (ParamIDs::BandParam which, int band, float value, bool held) const
{
    auto* e = engine();

    if (e == nullptr || band < 0 || band >= WeaverEngine::kNumBands)
        return value;

    if (auto* p = params != nullptr ? params->band (which, band) : nullptr)
    {
        if (held)
            params->setHeld (p, value);
        else
            BandParameterAccess::setOnce (p, value);

        value = params->real (p, value);
    }

    switch (which)
    {
        case ParamIDs::BandGain:  e->setBandGain (band, value); break;
        case ParamIDs::BandQ:     e->setBandQ (band, value); break;
        case ParamIDs::BandType:  e->setBandFilterType (band, juce::roundToInt (value)); break;
        case ParamIDs::BandSlope: e->setBandSlope (band, value); break;
    }

    return value;
}

void BandPanelContext::endGestures() const
{
    if (params != nullptr)
        params->endHeldGestures();
}

void BandPanelContext::applyMenuType (int band, int type) const
{
    write (ParamIDs::BandType, band, (float) type, false);
    write (ParamIDs::BandQ, band, BandListing::menuQForType (type), false);
    bandEdited (band);
}

void BandPanelContext::bandEdited (int band) const
{
    if (onBandEdited != nullptr)
        onBandEdited (band);
}
