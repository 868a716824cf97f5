#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <vector>

// Our own map of the plug-in's parameters: string ID, index in the host's list, range and
// default. A VST3 host only sees hashed numeric IDs, so the string IDs users type are mapped to
// indices here, from the fixed parameter order and ranges in plugin/ParameterIds.h.
struct ParameterEntry
{
    juce::String id;
    int index = 0;
    float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f, defaultValue = 0.0f;
    ParamIDs::Text text = ParamIDs::Text::Default;
    // What --set takes and --info shows: "-12.0 dB .. 12.0 dB", "Normal | Console | ...".
    juce::String rangeText;
};

class ParameterTable
{
public:
    static const ParameterTable& get();

    int size() const noexcept { return (int) entries.size(); }
    const ParameterEntry& operator[] (int index) const { return entries[(size_t) index]; }

    // nullptr if the ID is not one of the plug-in's.
    const ParameterEntry* find (const juce::String& id) const;

    // The numeric ID JUCE's VST3 wrapper derives from a string parameter ID (the string's hash
    // with the top bit cleared), which is what the host API reports.
    static juce::uint32 getVst3ParamId (const juce::String& id);

    // A value as typed after --set ID=: a number (the real value), or the parameter's own text
    // ("50%", "24dB/oct", "Console", "Low Shelf"); a one-line message naming what it takes if not.
    static juce::Result parseValue (const ParameterEntry&, const juce::String& text, double& realValue);

    // Whether a value typed by a user may be set: a finite number inside the range, and a whole
    // number for stepped parameters (bool, int, mode, console, type). One-line message if not.
    static juce::Result validate (const ParameterEntry&, double realValue);

    // Real value to the 0..1 value a host sets, with the parameter's NormalisableRange mapping
    // (skew included); values outside the range are clamped, as the parameter itself would.
    static float toNormalised (const ParameterEntry&, double realValue);
    static double toReal (const ParameterEntry&, float normalised);

private:
    ParameterTable();

    std::vector<ParameterEntry> entries;
};
