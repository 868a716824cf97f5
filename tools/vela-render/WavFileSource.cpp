#include "tools/vela-render/WavFileSource.h"

std::unique_ptr<WavFileSource> WavFileSource::open (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = (file.isDirectory() ? "input is a directory, not an audio file: " : "input file not found: ")
              + file.getFullPathName();
        return {};
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName() + " (not a readable WAV or AIFF file)";
        return {};
    }

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
    {
        error = "audio file has no usable channels or sample rate: " + file.getFullPathName();
        return {};
    }

    return std::unique_ptr<WavFileSource> (new WavFileSource (std::move (reader)));
}

void WavFileSource::read (juce::AudioBuffer<float>& dest, int numSamples)
{
    // AudioFormatReader::read fills whatever lies past the end of the file with zeros.
    reader->read (&dest, 0, numSamples, position, true, dest.getNumChannels() > 1);
    position += numSamples;
}
