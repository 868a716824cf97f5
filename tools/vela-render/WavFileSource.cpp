/*
 * Opens audio files as SignalSources. `open` scans the file's layout first. 64-bit float WAV goes
 * to a local reader and everything else to JUCE's basic formats. It then rejects unreadable,
 * channel-less and empty files, and decides what to do when the header promises more frames than
 * the file holds. A WavFileSource reads sequentially from its own position through the reader.
 * Float64WavReader decodes interleaved little-endian doubles straight from the data chunk and
 * clamps each to float range.
 */
#include "tools/vela-render/WavFileSource.h"

#include "tools/vela-render/AudioFileLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// 64-bit float WAV, which JUCE's WAV reader does not take: doubles, little-endian, interleaved.
class Float64WavReader final : public juce::AudioFormatReader
{
public:
    // The stream goes to AudioFormatReader, which owns it from here; the length is the header's
    // declared count, which open may cut down later.
    Float64WavReader (juce::InputStream* in, const AudioFileLayout& layout)
        : juce::AudioFormatReader (in, "WAV file"), dataOffset (layout.dataOffset), frameBytes (layout.bytesPerFrame)
    {
        sampleRate = layout.sampleRate;
        bitsPerSample = 64;
        lengthInSamples = layout.declaredFrames;
        numChannels = (unsigned int) layout.numChannels;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes whatever lies past lengthInSamples and shrinks numSamples to what remains, which
        // is why it is tested again below.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        // One read covers the whole span, e.g. 1024 stereo frames at 16 bytes each is 16384 bytes.
        frames.resize ((size_t) numSamples * (size_t) frameBytes);
        // Frame n starts at dataOffset + n * frameBytes; open only builds this reader when a frame
        // is exactly 8 bytes per channel.
        input->setPosition (dataOffset + startSampleInFile * frameBytes);
        const auto got = input->read (frames.data(), (int) frames.size());

        // A short read, such as a file ending mid-frame, leaves zeros after the last byte read; a
        // negative result counts as nothing read.
        if (got < (int) frames.size())
            std::fill (frames.begin() + std::max (0, got), frames.end(), (char) 0);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;

            // With usesFloatingPointData set, the int channel pointers actually hold floats.
            auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;

            // Destination channels beyond the file's count are silenced.
            if (ch >= (int) numChannels)
            {
                std::fill (dest, dest + numSamples, 0.0f);
                continue;
            }

            for (int i = 0; i < numSamples; ++i)
            {
                const auto* at = frames.data() + (size_t) i * (size_t) frameBytes + (size_t) ch * sizeof (double);
                // Reading the bytes as a little-endian integer and copying those bits into a
                // double decodes correctly whatever the host's byte order.
                const auto bits = juce::ByteOrder::littleEndianInt64 (at);
                double value = 0.0;
                std::memcpy (&value, &bits, sizeof (value));
                // Beyond float range is a clip, not an infinity.
                dest[i] = (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                                (double) std::numeric_limits<float>::max(), value);
            }
        }

        return true;
    }

private:
    juce::int64 dataOffset;
    int frameBytes;
    std::vector<char> frames;
};

juce::String seconds (juce::int64 frames, double rate)
{
    // Frames as seconds with two decimals, e.g. 132300 frames at 44100 Hz gives "3.00 s".
    return juce::String ((double) frames / rate, 2) + " s";
}
} // namespace

std::unique_ptr<WavFileSource> WavFileSource::open (const juce::File& file, bool allowShort, juce::String& error,
                                                    juce::String& warning)
{
    if (! file.existsAsFile())
    {
        error = (file.isDirectory() ? "input is a directory, not an audio file: " : "input file not found: ")
              + file.getFullPathName();
        return {};
    }

    const auto layout = AudioFileLayout::scan (file);
    std::unique_ptr<juce::AudioFormatReader> reader;

    // The local reader is used only for a WAV of 64-bit floats with 8 bytes per channel per frame
    // and a positive rate; every other file goes to JUCE's formats.
    if (layout.hasSampleData() && layout.container == AudioFileLayout::Container::Wav && layout.isFloat
        && layout.bitsPerSample == 64 && layout.bytesPerFrame == layout.numChannels * 8 && layout.sampleRate > 0.0)
    {
        if (auto in = file.createInputStream())
            reader = std::make_unique<Float64WavReader> (in.release(), layout);
    }
    else
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // createReaderFor returns null when no registered format accepts the file, which the check
        // below reports.
        reader.reset (formats.createReaderFor (file));
    }

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName() + " (not a readable WAV, AIFF, FLAC or Ogg Vorbis file)";
        return {};
    }

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
    {
        error = "audio file has no usable channels or sample rate: " + file.getFullPathName();
        return {};
    }

    // The cut-short check runs only when the scan found sample data; otherwise the reader's own
    // length stands.
    if (layout.hasSampleData() && layout.isCutShort())
    {
        const auto said = "the header says " + seconds (layout.declaredFrames, reader->sampleRate);

        // A header with no frames behind it fails even with allowShort.
        if (layout.availableFrames == 0)
        {
            error = "input holds no audio: " + said + ", the file ends after its header: " + file.getFullPathName();
            return {};
        }

        const auto what = "input is cut short: " + said + ", the file holds "
                        + seconds (layout.availableFrames, reader->sampleRate) + ": " + file.getFullPathName();

        if (! allowShort)
        {
            error = what + " (--allow-short renders what is there)";
            return {};
        }

        warning = what + "; rendering what it holds";
        // Shortening the reader's length makes reads past the real data come back as zeros and
        // makes getLengthInSamples report what the file holds.
        reader->lengthInSamples = layout.availableFrames;
    }

    // Catches a file whose header itself declares no frames.
    if (reader->lengthInSamples == 0)
    {
        error = "input holds no audio (0 samples): " + file.getFullPathName();
        return {};
    }

    return std::unique_ptr<WavFileSource> (new WavFileSource (std::move (reader)));
}

void WavFileSource::read (juce::AudioBuffer<float>& dest, int numSamples)
{
    // AudioFormatReader::read fills whatever lies past the end of the file with zeros.
    reader->read (&dest, 0, numSamples, position, true, dest.getNumChannels() > 1);
    // position advances by the whole request even past the end, so later reads keep returning
    // silence; a one-channel destination reads only the reader's left channel.
    position += numSamples;
}
