#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A 32-bit IEEE float WAV being written. The audio goes to a temporary file beside the target,
// which replaces the target only on commit(): a failed or interrupted render never destroys an
// existing file, and the input may safely be the output.
class FloatWavFile
{
public:
    // nullptr and a one-line `error` if the target's folder is missing or not writable.
    static std::unique_ptr<FloatWavFile> create (const juce::File& target, double sampleRate, int numChannels,
                                                 juce::String& error);

    juce::AudioFormatWriter& getWriter() noexcept { return *writer; }

    // Finishes the WAV and moves it over the target.
    juce::Result commit();

private:
    FloatWavFile (const juce::File& target);

    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
