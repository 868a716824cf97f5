#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

#include "plugin/SafeFileWriter.h"

// A 32-bit IEEE float WAV being written, through the safe file writer: the audio goes to a
// temporary file beside the target (or straight into a device or pipe, such as /dev/null), which
// replaces the target only on commit(). A failed or interrupted render never destroys an existing
// file, and the input may safely be the output.
//
// The header is written before the first sample: with the length announced, if it was, so a
// stream that cannot seek back (a pipe) still gets a finished file; a file is patched with the
// length really written on commit. Past 4 GiB of samples the file becomes RF64 (the header keeps
// room for that from the start).
class FloatWavFile
{
public:
    ~FloatWavFile();

    // nullptr and a one-line `error` for a folder, a missing folder or one that cannot be written.
    static std::unique_ptr<FloatWavFile> create (const juce::File& target, double sampleRate, int numChannels,
                                                 juce::String& error);

    // The number of frames that will be written, told before the first one is.
    void announceLength (juce::int64 frames);

    juce::AudioFormatWriter& getWriter() noexcept;

    // Why the writer refused samples, in one line naming the target ("cannot write PATH: reason").
    juce::String getWriteError() const;

    // Finishes the WAV and moves it over the target; fails when any of it could not be written.
    juce::Result commit();

private:
    class Writer;

    FloatWavFile();

    std::unique_ptr<SafeFileWriter::Transaction> transaction;
    std::unique_ptr<Writer> writer;
};
