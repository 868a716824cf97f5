#pragma once

#include "tools/vela-render/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// An audio file (WAV or AIFF, 16/24/32-bit integer or 32/64-bit float; FLAC; Ogg Vorbis) read as
// it is rendered.
class WavFileSource final : public SignalSource
{
public:
    // nullptr and a one-line `error` if the file is missing, cannot be read as audio, holds no
    // audio, or is cut short (its header promises more than it holds). With allowShort a file cut
    // short opens at the length it really has, and `warning` says so.
    static std::unique_ptr<WavFileSource> open (const juce::File& file, bool allowShort, juce::String& error,
                                                juce::String& warning);

    int getNumChannels() const override { return (int) reader->numChannels; }
    double getSampleRate() const override { return reader->sampleRate; }
    juce::int64 getLengthInSamples() const override { return reader->lengthInSamples; }
    void read (juce::AudioBuffer<float>& dest, int numSamples) override;

private:
    explicit WavFileSource (std::unique_ptr<juce::AudioFormatReader> r) : reader (std::move (r)) {}

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
};
