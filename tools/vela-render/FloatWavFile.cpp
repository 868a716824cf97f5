#include "tools/vela-render/FloatWavFile.h"

FloatWavFile::FloatWavFile (const juce::File& target) : temporary (target) {}

std::unique_ptr<FloatWavFile> FloatWavFile::create (const juce::File& target, double sampleRate, int numChannels,
                                                    juce::String& error)
{
    if (target.isDirectory())
    {
        error = "output is a directory: " + target.getFullPathName();
        return {};
    }

    if (! target.getParentDirectory().isDirectory())
    {
        error = "output folder does not exist: " + target.getParentDirectory().getFullPathName();
        return {};
    }

    std::unique_ptr<FloatWavFile> file (new FloatWavFile (target));
    auto stream = std::make_unique<juce::FileOutputStream> (file->temporary.getFile());

    if (! stream->openedOk())
    {
        error = "cannot write to " + target.getParentDirectory().getFullPathName() + ": "
              + stream->getStatus().getErrorMessage();
        return {};
    }

    // WAV's writer stores 32-bit samples as IEEE float.
    juce::WavAudioFormat wav;
    file->writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));

    if (file->writer == nullptr)
    {
        error = "cannot create a WAV writer for " + target.getFullPathName();
        return {};
    }

    stream.release(); // the writer owns the stream now
    return file;
}

juce::Result FloatWavFile::commit()
{
    writer.reset(); // writes the final header and closes the stream

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + temporary.getTargetFile().getFullPathName());

    return juce::Result::ok();
}
