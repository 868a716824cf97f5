#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opens a 32-bit IEEE float WAV for writing (replacing any file of that name).
// nullptr and a one-line `error` if the file cannot be created.
std::unique_ptr<juce::AudioFormatWriter> openFloatWavWriter (const juce::File& file, double sampleRate,
                                                             int numChannels, juce::String& error);
