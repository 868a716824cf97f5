#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// An on/off parameter whose value is always exactly 0 or 1. JUCE 7's AudioParameterBool keeps
// whatever a host writes (0.55 stays 0.55), so the parameter and the saved state could disagree
// about a value that both read as "on". Hosts see the same thing as with AudioParameterBool: a
// boolean, discrete, two-step parameter reading "On" and "Off".
class ToggleParameter final : public juce::RangedAudioParameter
{
public:
    ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultOn)
        : RangedAudioParameter (parameterID, parameterName),
          value (defaultOn ? 1.0f : 0.0f),
          defaultValue (defaultOn ? 1.0f : 0.0f)
    {
    }

    bool get() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override { value.store (newValue >= 0.5f ? 1.0f : 0.0f, std::memory_order_relaxed); }
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    juce::String getText (float normalisedValue, int) const override
    {
        return normalisedValue >= 0.5f ? TRANS ("On") : TRANS ("Off");
    }

    // "on", "yes", "true" and "off", "no", "false" in any case, else any non-zero whole number.
    float getValueForText (const juce::String& text) const override
    {
        const auto lower = text.trim().toLowerCase();
        for (const auto* word : { "on", "yes", "true" })
            if (lower == TRANS (word))
                return 1.0f;
        for (const auto* word : { "off", "no", "false" })
            if (lower == TRANS (word))
                return 0.0f;
        return text.getIntValue() != 0 ? 1.0f : 0.0f;
    }

private:
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value;
    const float defaultValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleParameter)
};
