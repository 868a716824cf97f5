/*
 * Implements how a band panel reaches the settings writer and its host, with each call doing
 * nothing, or returning its input, when the pointer it needs is null. Edits go to the settings
 * writer either as held drag gestures or as single gestures. A typed value goes through
 * ValueTyping with a callback that holds its own copy of this context and returns the text the
 * field shows afterwards.
 */
#include "editor/panels/BandPanelContext.h"

#include "editor/typing/ValueTyping.h"
#include "engine/FrequencyTable.h"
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
    // No writer, or no parameter for this band and field: the value comes back unchanged and
    // nothing is written.
    auto* p = params != nullptr ? params->band (which, band) : nullptr;

    if (p == nullptr)
        return value;

    // A held write joins the drag's open gesture, which endGestures() closes; setOnce makes the
    // write a gesture of its own.
    if (held)
        params->setHeld (p, value);
    else
        params->setOnce (p, value);

    // The parameter's own value after the write, so a caller shows what was stored, not what it
    // asked for.
    return params->real (p, value);
}

void BandPanelContext::endGestures() const
{
    if (params != nullptr)
        params->endHeldGestures();
}

void BandPanelContext::applyMenuType (int band, int type) const
{
    if (params == nullptr)
        return;

    // Type before Q: the Q a band takes depends on its type. One step of the history.
    const EditHistory::Action action (params->history());
    write (ParamIDs::BandType, band, (float) type, false);
    write (ParamIDs::BandQ, band, (float) BandLimits::defaultQForType (type), false);
    // Called once, after both writes, so the graph is told about the band with its type and Q
    // already in place.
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

void BandPanelContext::typeValue (int band, ValueParser::Kind kind, juce::Rectangle<int> screenArea,
                                  const juce::String& current) const
{
    // Mix has no band field, and a negative band has no parameters, so neither opens the field.
    if (host == nullptr || typing == nullptr || params == nullptr || band < 0 || kind == ValueParser::Kind::Mix)
        return;

    // Any kind other than Gain or Q maps to BandSlope; the Frequency path below never uses this
    // field.
    const auto field = kind == ValueParser::Kind::Gain ? ParamIDs::BandGain
                     : kind == ValueParser::Kind::Q    ? ParamIDs::BandQ
                                                       : ParamIDs::BandSlope;
    // The callback can run after this call returns, so it captures a copy of the context's
    // pointers rather than this object.
    const auto context = *this;
    typing->openOnScreen (screenArea, kind, current, [context, band, kind, field] (const ValueParser::Result& r)
    {
        if (kind == ValueParser::Kind::Frequency)
        {
            // A frequency or a note: the band and its settings move to the nearest band.
            const auto reached = context.moveBand (band, (int) r.value);
            context.bandEdited (reached);
            return juce::String (FrequencyTable::bandName (reached));
        }

        // The text comes from the stored value, so a typed gain of 3.04 is shown as "3.0 dB".
        const auto held = context.write (field, band, (float) r.value, false);
        context.bandEdited (band);
        return field == ParamIDs::BandGain ? juce::String (held, 1) + " dB"
             : field == ParamIDs::BandQ    ? juce::String (held, 2)
                                           : juce::String (juce::roundToInt (BandLimits::slopeDbPerOctave (held))) + " dB/oct";
    });
}
