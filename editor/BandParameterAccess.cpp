/*
 * Looks up every band parameter once in the constructor into a table indexed by band, then by
 * per-band slot, so later reads and writes are array lookups instead of ID lookups. setOnce and
 * setHeld both go through write(), which snaps and normalises. The held list is shared by setHeld,
 * endHeldGestures and the destructor.
 */
#include "editor/BandParameterAccess.h"

#include <algorithm>

BandParameterAccess::BandParameterAccess (juce::AudioProcessorValueTreeState& s) : state (s)
{
    // An ID the state does not know leaves a null slot, and bandValue then returns the table
    // default for that band.
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        for (int w = 0; w < ParamIDs::kParamsPerBand; ++w)
            bands[(size_t) b][(size_t) w] = state.getParameter (ParamIDs::bandParamId ((ParamIDs::BandParam) w, b));

    selected = state.getParameter (ParamIDs::selectedBand);
    held.reserve (8);
}

BandParameterAccess::~BandParameterAccess()
{
    // Closing any still-open drag gestures here keeps the host's begin and end calls balanced if
    // the editor goes away mid-drag.
    endHeldGestures();
}

juce::RangedAudioParameter* BandParameterAccess::band (ParamIDs::BandParam which, int b) const noexcept
{
    if (b < 0 || b >= ParamIDs::kNumBands)
        return nullptr;

    return bands[(size_t) b][(size_t) which];
}

juce::RangedAudioParameter* BandParameterAccess::global (const char* id) const
{
    return state.getParameter (id);
}

float BandParameterAccess::real (const juce::RangedAudioParameter* p, float fallback) const noexcept
{
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
}

float BandParameterAccess::bandValue (ParamIDs::BandParam which, int b) const noexcept
{
    return real (band (which, b), ParamIDs::kBandParams[which].defaultValue);
}

int BandParameterAccess::selectedBand() const noexcept
{
    // Truncates toward zero before clamping: a stored 3.7 gives band 3, and -0.5 gives 0.
    return std::clamp ((int) real (selected, 0.0f), 0, ParamIDs::kNumBands - 1);
}

void BandParameterAccess::write (juce::RangedAudioParameter* p, float realValue)
{
    const auto& range = p->getNormalisableRange();
    // snapToLegalValue clamps to the range and snaps to its interval before normalising, so an
    // out-of-range real value lands on the nearest end.
    p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
}

void BandParameterAccess::setOnce (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    p->beginChangeGesture();
    write (p, realValue);
    p->endChangeGesture();
}

void BandParameterAccess::setHeld (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    // Only the first write to a parameter opens its gesture, so many drag writes never nest begin
    // calls.
    if (std::find (held.begin(), held.end(), p) == held.end())
    {
        held.push_back (p);
        p->beginChangeGesture();
    }

    write (p, realValue);
}

void BandParameterAccess::endHeldGestures()
{
    while (! held.empty())
    {
        auto* p = held.back();
        held.pop_back();
        p->endChangeGesture();
    }
}
