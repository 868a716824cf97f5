#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/ParameterIds.h"

// Builds the 491 host parameters from the table in ParameterIds.h, with their text conversions.
namespace ParameterLayout
{
juce::AudioProcessorValueTreeState::ParameterLayout create();

juce::String bandParamID (ParamIDs::BandParam which, int band);
} // namespace ParameterLayout
