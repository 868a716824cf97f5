/*
 * Implements ParameterTable, a single table built on first use that holds one ParameterEntry per
 * plug-in parameter. The entries are stored in ParamIDs index order, so an entry's position equals
 * its host index. The static helpers turn typed text into a real value, check it against the
 * entry's range and step, and convert between real and normalised values with the same
 * NormalisableRange the entry describes.
 */
#include "tools/vela-render/ParameterTable.h"

#include "plugin/ParameterText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
ParameterEntry makeEntry (const ParamIDs::ParameterRow& row, const juce::String& id, int index)
{
    ParameterEntry e;
    e.id = id;
    e.index = index;
    e.start = row.start;
    e.end = row.end;
    e.interval = row.interval;
    e.skew = row.skew;
    e.defaultValue = row.defaultValue;
    e.text = row.text;
    e.rangeText = ParameterText::rangeText (row);
    return e;
}

juce::NormalisableRange<float> rangeOf (const ParameterEntry& e)
{
    return { e.start, e.end, e.interval, e.skew };
}

// Six decimals with trailing zeros and then a trailing dot removed: 0.5 gives "0.5", and 12 gives
// "12.000000", then "12.", then "12".
juce::String formatValue (double v)
{
    return juce::String (v, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
} // namespace

const ParameterTable& ParameterTable::get()
{
    // A function-local static, built on the first call; C++ makes that initialisation happen
    // exactly once, even with concurrent callers.
    static const ParameterTable table;
    return table;
}

ParameterTable::ParameterTable()
{
    entries.reserve ((size_t) ParamIDs::kNumParams);

    for (int index = 0; index < ParamIDs::kNumParams; ++index)
        entries.push_back (makeEntry (ParamIDs::rowAtIndex (index), ParamIDs::idAtIndex (index), index));
}

const ParameterEntry* ParameterTable::find (const juce::String& id) const
{
    // The index from ParamIDs is used directly as the position in `entries`, which the
    // constructor's order keeps valid.
    const auto index = ParamIDs::indexOfId (id.toStdString());
    return index >= 0 ? &entries[(size_t) index] : nullptr;
}

juce::uint32 ParameterTable::getVst3ParamId (const juce::String& id)
{
    // Masking clears the sign bit, so the result always lies in 0..0x7fffffff.
    return (juce::uint32) id.hashCode() & 0x7fffffffu;
}

juce::Result ParameterTable::parseValue (const ParameterEntry& e, const juce::String& text, double& realValue)
{
    // A plain number is the real value (0.5 is half the mix); with a unit or a name, the text
    // reads as the plug-in reads it.
    if (const auto v = ParameterText::number (text))
    {
        realValue = *v;
        return juce::Result::ok();
    }
    if (const auto v = ParameterText::parse (e.text, text))
    {
        realValue = *v;
        return juce::Result::ok();
    }
    return juce::Result::fail ("value for \"" + e.id + "\" is not a number or one of its values: \"" + text + "\" (it takes "
                               + e.rangeText + ")");
}

juce::Result ParameterTable::validate (const ParameterEntry& e, double realValue)
{
    // Compared in float, the ranges' own precision, so that 0.4 is inside 0.4f .. 0.9f.
    if (! std::isfinite (realValue) || (float) realValue < e.start || (float) realValue > e.end)
        return juce::Result::fail ("value " + formatValue (realValue) + " out of range for \"" + e.id + "\" ("
                                   + formatValue (e.start) + " .. " + formatValue (e.end) + ")");

    // Only parameters with an interval of at least 1 need a whole number: 2.5 fails and 3.0
    // passes, while continuous parameters take any finite value in range.
    if (e.interval >= 1.0f && realValue != std::floor (realValue))
        return juce::Result::fail ("\"" + e.id + "\" takes a whole number, not " + formatValue (realValue));

    return juce::Result::ok();
}

float ParameterTable::toNormalised (const ParameterEntry& e, double realValue)
{
    // NaN maps to the default and other values are clamped. On a -12..12 range without skew, 20
    // becomes 12 and then 1.0.
    const auto clamped = juce::jlimit ((double) e.start, (double) e.end, std::isnan (realValue) ? (double) e.defaultValue : realValue);
    return rangeOf (e).convertTo0to1 ((float) clamped);
}

double ParameterTable::toReal (const ParameterEntry& e, float normalised)
{
    // The plug-in's parameter snaps to its interval in the same way.
    const auto range = rangeOf (e);
    // The input is clamped to 0..1 first, so out-of-range host values still land inside the range
    // before snapping.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}
