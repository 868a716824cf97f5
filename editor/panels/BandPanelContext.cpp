#include "editor/panels/BandPanelContext.h"

#include "plugin/SettingsWriter.h"

const WeaverEngine* BandPanelContext::engine() const noexcept
{
    return params != nullptr ? &params->display() : nullptr;
}

bool BandPanelContext::isSelected (int band) const
{
    return host != nullptr && host->selectedBand() == band;
}

float BandPanelContext::write (ParamIDs::BandParam which, int band, float value, bool held) const
{
    auto* p = params != nullptr ? params->band (which, band) : nullptr;

    if (p == nullptr)
        return value;

    if (held)
        params->setHeld (p, value);
    else
        params->setOnce (p, value);

    return params->real (p, value);
}

void BandPanelContext::endGestures() const
{
    if (params != nullptr)
        params->endHeldGestures();
}

void BandPanelContext::applyMenuType (int band, int type) const
{
    // Type before Q: the Q a band takes depends on its type.
    write (ParamIDs::BandType, band, (float) type, false);
    write (ParamIDs::BandQ, band, (float) BandLimits::defaultQForType (type), false);
    bandEdited (band);
}

void BandPanelContext::bandEdited (int band) const
{
    if (host != nullptr)
        host->bandEdited (band);
}

void BandPanelContext::selectBand (int band) const
{
    if (host != nullptr)
        host->selectBand (band);
}

int BandPanelContext::moveBand (int from, int to) const
{
    return host != nullptr ? host->moveBand (from, to) : from;
}
