#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

#include "plugin/ParameterIds.h"

// The editor's one way to the parameters: looks every parameter up once, reads real values and
// writes them inside change gestures, so a host records touch and latch automation correctly.
// A write is either a whole gesture of its own (setOnce) or part of a gesture that stays open
// until endHeldGestures() (drags). Message thread only.
class BandParameterAccess
{
public:
    explicit BandParameterAccess (juce::AudioProcessorValueTreeState& state);
    ~BandParameterAccess();

    juce::RangedAudioParameter* band (ParamIDs::BandParam which, int bandIndex) const noexcept;
    juce::RangedAudioParameter* global (const char* id) const;

    // The raw (real) value, or the fallback when the parameter does not exist.
    float real (const juce::RangedAudioParameter* p, float fallback) const noexcept;
    float bandValue (ParamIDs::BandParam which, int bandIndex) const noexcept;

    // "selectedBand", truncated and clamped to a valid band.
    int selectedBand() const noexcept;

    // begin, set, end. Real values are snapped to the parameter's interval and clamped.
    static void setOnce (juce::RangedAudioParameter* p, float realValue);
    // Opens p's gesture on its first write and keeps it open.
    void setHeld (juce::RangedAudioParameter* p, float realValue);
    // Ends every held gesture, last opened first.
    void endHeldGestures();
    const std::vector<juce::RangedAudioParameter*>& getHeldGestures() const noexcept { return held; }

private:
    static void write (juce::RangedAudioParameter* p, float realValue);

    juce::AudioProcessorValueTreeState& state;
    std::array<std::array<juce::RangedAudioParameter*, ParamIDs::kParamsPerBand>, ParamIDs::kNumBands> bands {};
    juce::RangedAudioParameter* selected = nullptr;
    std::vector<juce::RangedAudioParameter*> held;
};
