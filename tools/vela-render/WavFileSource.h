#pragma once

#include "tools/vela-render/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// An audio file (WAV or AIFF; the compressed codecs are not built) read as it is rendered.
class WavFileSource final : public SignalSource
{
public:
    // nullptr and a one-line `error` if the file is missing or cannot be read as audio.
    static std::unique_ptr<WavFileSource> open (const juce::File& file, juce::String& error);

    int getNumChannels() const override { return (int) reader->numChannels; }
    double getSampleRate() const override { return reader->sampleRate; }
    juce::int64 getLengthInSamples() const override { return reader->lengthInSamples; }
    void read (juce::AudioBuffer<float>& dest, int numSamples) override;

private:
    explicit WavFileSource (std::unique_ptr<juce::AudioFormatReader> r) : reader (std::move (r)) {}

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
};
