#include "plugin/ModeSwitchFade.h"

#include <algorithm>
#include <cmath>

void ModeSwitchFade::prepare (double sampleRate) noexcept
{
    step = 1.0f / (float) std::max (1.0, std::round (kFadeSeconds * sampleRate));
    holdSamples = (int) std::round (kHoldSeconds * sampleRate);
    reset();
}

void ModeSwitchFade::reset() noexcept
{
    phase = Phase::Idle;
    gain = 1.0f;
}

void ModeSwitchFade::requestSwitch() noexcept
{
    if (phase == Phase::Hold)
        phase = Phase::Silent; // still silent: the next switch can be made at once
    else if (phase != Phase::Silent)
        phase = Phase::Out;
}

int ModeSwitchFade::samplesToSilence() const noexcept
{
    // The fade is silent once less than half a step is left (see apply), so the count does not
    // hang on the rounding of the steps taken so far.
    return phase == Phase::Out ? std::max (1, (int) std::floor (gain / step - 0.5f) + 1) : 0;
}

void ModeSwitchFade::fadeIn() noexcept
{
    if (phase == Phase::Silent)
    {
        phase = Phase::Hold;
        holdLeft = holdSamples;
    }
}

void ModeSwitchFade::apply (juce::AudioBuffer<float>& buffer) noexcept
{
    if (phase == Phase::Idle)
        return;

    const int channels = buffer.getNumChannels();
    auto* const* data = buffer.getArrayOfWritePointers();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (phase == Phase::Out)
        {
            // Float steps do not sum to exactly the gain they started from: a residue below half
            // a step is silence, so a fade-out ends on the sample samplesToSilence() counted.
            gain -= step;
            if (gain < 0.5f * step)
            {
                gain = 0.0f;
                phase = Phase::Silent;
            }
        }
        else if (phase == Phase::Hold)
        {
            if (--holdLeft <= 0)
                phase = Phase::In;
        }
        else if (phase == Phase::In)
        {
            gain = std::min (1.0f, gain + step);
            if (gain >= 1.0f)
                phase = Phase::Idle;
        }

        // Raised cosine: the gain starts and ends its travel with zero slope, so the fade's own
        // corners add nothing that could be heard as a tick.
        const auto shaped = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * gain);

        for (int ch = 0; ch < channels; ++ch)
            data[ch][i] *= shaped;
    }
}
