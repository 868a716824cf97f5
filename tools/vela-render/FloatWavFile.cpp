/*
 * Writes interleaved little-endian 32-bit float WAV through a SafeFileWriter transaction: create()
 * begins the transaction and hands its stream to a Writer, callers push samples through
 * getWriter(), and commit() finishes the header before the transaction replaces the target. Writer
 * emits a fixed 94-byte header on its first write, sized from announceLength() or from 0 frames,
 * and counts frames as they go out. finish() seeks to the start and rewrites the header only when
 * the count differs from the one the header holds, so an exact announcement never needs a seekable
 * stream.
 */
#include "tools/vela-render/FloatWavFile.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Size field value that RF64 puts in place of a 32-bit size; the real sizes are carried in the
// ds64 chunk instead.
constexpr juce::uint32 kUnknownSize = 0xffffffffu;

// RIFF "WAVE", a 28-byte JUNK chunk kept for RF64's ds64, "fmt " (IEEE float, with the extension
// size non-PCM formats carry), "fact" (the frame count), then the "data" chunk header.
constexpr int kJunkBytes = 28, kFmtBytes = 18, kHeaderBytes = 12 + 8 + kJunkBytes + 8 + kFmtBytes + 8 + 4 + 8;
} // namespace

class FloatWavFile::Writer final : public juce::AudioFormatWriter
{
public:
    Writer (SafeFileWriter::Stream* out, double rate, int channels)
        : juce::AudioFormatWriter (out, "WAV file", rate, (unsigned int) channels, 32), stream (*out)
    {
        usesFloatingPointData = true;
    }

    bool write (const int** data, int numSamples) override
    {
        // The header goes out once, before the first samples; with no announcement it claims 0
        // frames and finish() corrects it later.
        if (! headerWritten && ! writeHeader (announced >= 0 ? announced : 0))
            return false;

        // With usesFloatingPointData set, the base class passes float channel buffers through this
        // int** signature.
        const auto* const* channels = reinterpret_cast<const float* const*> (data);
        interleaved.resize ((size_t) numSamples * numChannels);

        for (int i = 0; i < numSamples; ++i)
            for (unsigned int ch = 0; ch < numChannels; ++ch)
            {
                // Little-endian IEEE float; a channel the caller did not give is silent.
                const float sample = channels[ch] != nullptr ? channels[ch][i] : 0.0f;
                juce::uint32 bits = 0;
                std::memcpy (&bits, &sample, sizeof (bits));
                interleaved[(size_t) i * numChannels + ch] = juce::ByteOrder::swapIfBigEndian (bits);
            }

        if (! stream.write (interleaved.data(), interleaved.size() * sizeof (juce::uint32)))
            return false;

        frames += numSamples;
        return true;
    }

    juce::Result finish()
    {
        if (! headerWritten)
            writeHeader (frames);

        if (stream.getStatus().failed())
            return stream.getStatus();

        // Example: announceLength(480000) followed by 480000 written frames leaves headerFrames
        // equal to frames, so a pipe needs no seek.
        if (frames == headerFrames)
            return juce::Result::ok();

        // The length came out other than announced (or was not announced): go back and say so.
        if (! stream.setPosition (0))
            return juce::Result::fail ("the output cannot seek back to finish its header");

        writeHeader (frames);
        return stream.getStatus();
    }

    const juce::Result& getStatus() const noexcept { return stream.getStatus(); }

    juce::int64 announced = -1;

private:
    // Sizes follow from numFrames: stereo gives frameBytes 8, so 480000 frames make dataBytes
    // 3840000 and riffBytes 86 + 3840000. RF64 is chosen only when riffBytes exceeds 32 bits, and
    // the JUNK chunk turns into ds64 in place, so the header length stays the same.
    bool writeHeader (juce::int64 numFrames)
    {
        const auto frameBytes = (juce::uint64) numChannels * 4;
        const auto dataBytes = (juce::uint64) numFrames * frameBytes;
        const auto riffBytes = (juce::uint64) kHeaderBytes - 8 + dataBytes;
        const auto isRf64 = riffBytes > std::numeric_limits<juce::uint32>::max();

        juce::MemoryOutputStream h;
        h.write (isRf64 ? "RF64" : "RIFF", 4);
        h.writeInt ((int) (isRf64 ? kUnknownSize : (juce::uint32) riffBytes));
        h.write ("WAVE", 4);
        h.write (isRf64 ? "ds64" : "JUNK", 4);
        h.writeInt (kJunkBytes);
        h.writeInt64 (isRf64 ? (juce::int64) riffBytes : 0);
        h.writeInt64 (isRf64 ? (juce::int64) dataBytes : 0);
        h.writeInt64 (isRf64 ? numFrames : 0);
        h.writeInt (0); // no table
        h.write ("fmt ", 4);
        h.writeInt (kFmtBytes);
        h.writeShort (3); // IEEE float
        h.writeShort ((short) numChannels);
        h.writeInt ((int) sampleRate);
        // Byte rate, e.g. 48000 Hz times 8-byte stereo frames gives 384000.
        h.writeInt ((int) (sampleRate * (double) frameBytes));
        h.writeShort ((short) frameBytes);
        h.writeShort (32);
        h.writeShort (0); // no extension
        h.write ("fact", 4);
        h.writeInt (4);
        h.writeInt ((int) (isRf64 ? kUnknownSize : (juce::uint32) numFrames));
        h.write ("data", 4);
        h.writeInt ((int) (isRf64 ? kUnknownSize : (juce::uint32) dataBytes));
        jassert (h.getDataSize() == (size_t) kHeaderBytes);

        // Recorded before the write, so finish() compares against this count even when the write
        // fails; the failure then shows in the stream status.
        headerWritten = true;
        headerFrames = numFrames;
        return stream.write (h.getData(), h.getDataSize());
    }

    SafeFileWriter::Stream& stream; // owned by the base class
    std::vector<juce::uint32> interleaved;
    juce::int64 frames = 0, headerFrames = -1;
    bool headerWritten = false;
};

// Returns nullptr with error set when the transaction cannot begin or its stream cannot be opened;
// on success the Writer takes the released stream.
std::unique_ptr<FloatWavFile> FloatWavFile::create (const juce::File& target, double sampleRate, int numChannels,
                                                    juce::String& error)
{
    std::unique_ptr<FloatWavFile> file (new FloatWavFile());

    if (const auto r = SafeFileWriter::Transaction::begin (target, file->transaction); r.failed())
    {
        error = "output " + r.getErrorMessage();
        return {};
    }

    auto stream = file->transaction->openStream (error);

    if (stream == nullptr)
        return {};

    file->writer = std::make_unique<Writer> (stream.release(), sampleRate, numChannels);
    return file;
}

FloatWavFile::FloatWavFile() = default;
FloatWavFile::~FloatWavFile() = default;

juce::AudioFormatWriter& FloatWavFile::getWriter() noexcept
{
    return *writer;
}

// Valid only while the writer exists, that is before commit(); falls back to a generic reason when
// the stream status reports no failure.
juce::String FloatWavFile::getWriteError() const
{
    const auto& status = writer->getStatus();
    return "cannot write " + transaction->getTarget().getFullPathName() + ": "
         + (status.failed() ? status.getErrorMessage() : juce::String ("the write failed"));
}

// Has effect only before the first write, since the header is written then.
void FloatWavFile::announceLength (juce::int64 frames)
{
    writer->announced = frames;
}

// The writer is destroyed before the transaction commits, so the stream is closed first; after a
// failed finish the transaction is left uncommitted.
juce::Result FloatWavFile::commit()
{
    const auto finished = writer->finish();
    writer.reset(); // closes the stream

    if (finished.failed())
        return juce::Result::fail ("cannot write " + transaction->getTarget().getFullPathName() + ": "
                                   + finished.getErrorMessage());

    return transaction->commit();
}
