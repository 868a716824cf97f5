#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#include "plugin/ParameterIds.h"

// A knob's range, step, start value and double-click value, read from the parameter table, so a
// knob always offers what its parameter accepts.
namespace SliderRanges
{
// The table's float as the decimal it was written as (0.1f is 0.1, not 0.10000000149), so that
// a knob's steps land on round values.
inline double decimal (float v)
{
    return std::round ((double) v * 1.0e6) / 1.0e6;
}

// `skewMidpoint`: the value at the knob's centre position, for ranges the knob skews; 0 for none.
inline void apply (juce::Slider& slider, const ParamIDs::ParameterRow& row, double skewMidpoint = 0.0)
{
    slider.setRange (decimal (row.start), decimal (row.end), decimal (row.interval));
    if (skewMidpoint > 0.0)
        slider.setSkewFactorFromMidPoint (skewMidpoint);
    slider.setValue (decimal (row.defaultValue), juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, decimal (row.defaultValue));
}

inline void apply (juce::Slider& slider, ParamIDs::BandParam which, double skewMidpoint = 0.0)
{
    apply (slider, ParamIDs::kBandParams[which], skewMidpoint);
}
} // namespace SliderRanges
