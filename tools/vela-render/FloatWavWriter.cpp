/*
 * Opens a file for writing through JUCE's WAV writer at 32 bits per sample, after checking that
 * the path is not a folder and that its parent folder exists; every failure returns nullptr with a
 * one-line error.
 */
#include "tools/vela-render/FloatWavWriter.h"

std::unique_ptr<juce::AudioFormatWriter> openFloatWavWriter (const juce::File& file, double sampleRate,
                                                             int numChannels, juce::String& error)
{
    if (file.isDirectory())
    {
        error = "output is a directory: " + file.getFullPathName();
        return {};
    }

    if (! file.getParentDirectory().isDirectory())
    {
        error = "output folder does not exist: " + file.getParentDirectory().getFullPathName();
        return {};
    }

    // Deleted first because a JUCE FileOutputStream opened on an existing file appends instead of
    // truncating it.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage();
        return {};
    }

    juce::WavAudioFormat wav;
    // WAV's writer stores 32-bit samples as IEEE float.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + file.getFullPathName();
        return {};
    }

    // Released only once a writer exists, so a failed createWriterFor still leaves the unique_ptr
    // to free the stream.
    stream.release(); // the writer owns the stream now
    return writer;
}
