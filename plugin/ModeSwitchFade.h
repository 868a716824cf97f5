#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// How the processed sound changes its EQ mode or console flavour without a click: the modes'
// colouration stages (oversampler, transformer filters, makeup) cannot be crossfaded from one
// shared state, so the output dips: it fades out on the old mode, the switch is made while it is
// silent, a moment of silence is held, and it fades in on the new one. A change asked
// for during the dip is taken at the same silent point; one asked for while fading in dips again
// from where the gain stands. Real-time safe: plain arithmetic on the audio thread.
class ModeSwitchFade
{
public:
    static constexpr double kFadeSeconds = 0.005;
    // Silence held after the switch: the new colouration starts from a clean state, and its
    // filters' start-up passes while nothing is heard.
    static constexpr double kHoldSeconds = 0.002;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // A switch is wanted: start (or go on) fading out.
    void requestSwitch() noexcept;
    // Samples until the fade-out reaches silence (0 when not fading out).
    int samplesToSilence() const noexcept;
    // The output has reached silence: the switch may be made now, then fadeIn() starts.
    bool isSilent() const noexcept { return phase == Phase::Silent; }
    void fadeIn() noexcept;
    bool isActive() const noexcept { return phase != Phase::Idle; }

    // Scales the processed block by the fade, sample by sample, and moves the fade on.
    void apply (juce::AudioBuffer<float>& buffer) noexcept;

private:
    enum class Phase { Idle, Out, Silent, Hold, In };

    Phase phase = Phase::Idle;
    float gain = 1.0f; // how far along the fade stands, 0 (silent) to 1; the applied gain is shaped from it
    float step = 1.0f / 240.0f;
    int holdSamples = 96, holdLeft = 0;
};
