/*
 * Turns a file name or a --format name, plus a bit depth and a dither choice, into a Format, then
 * writes a render in it. create takes one of two paths: 32-bit float goes wholly to FloatWavFile,
 * while 16 and 24-bit open a SafeFileWriter transaction and stream and put a JUCE writer for the
 * container over it through StreamView. write either forwards the float buffer or quantises it
 * with dither, tracking peak and over-full-scale counts either way. commit finishes the writer
 * before committing the transaction, and announceLength reaches only the float path.
 */
#include "tools/vela-render/AudioOutputFile.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ContainerInfo
{
    AudioOutputFile::Container container;
    const char* name;
    const char* extension;
    const char* label;
};

constexpr ContainerInfo kContainers[] = {
    { AudioOutputFile::Container::Wav, "wav", ".wav", "WAV" },
    { AudioOutputFile::Container::Aiff, "aiff", ".aiff", "AIFF" },
    { AudioOutputFile::Container::Flac, "flac", ".flac", "FLAC" },
};

const ContainerInfo& infoOf (AudioOutputFile::Container c)
{
    for (const auto& info : kContainers)
        if (info.container == c)
            return info;
    // A value missing from the table falls back to its first entry, WAV.
    return kContainers[0];
}

juce::Result finishFormat (AudioOutputFile::Container container, int bits, std::optional<bool> dither,
                           AudioOutputFile::Format& format)
{
    const auto& info = infoOf (container);
    // 0 asks for the container's default: 32-bit float for WAV, 24-bit for AIFF and FLAC.
    if (bits == 0)
        bits = container == AudioOutputFile::Container::Wav ? 32 : 24;

    const auto takesFloat = container == AudioOutputFile::Container::Wav;
    if (bits != 16 && bits != 24 && ! (bits == 32 && takesFloat))
        return juce::Result::fail (juce::String (info.label) + " output takes --bits " + (takesFloat ? "16, 24 or 32" : "16 or 24")
                                   + ", not " + juce::String (bits));

    // Dither asked for on float is refused, while an unset choice means none there; at 16 and 24
    // bits an unset choice means on. E.g. AIFF with bits 0 and no choice gives 24-bit with dither.
    if (bits == 32 && dither.value_or (false))
        return juce::Result::fail ("--dither tpdf is for 16- and 24-bit output; 32-bit float needs none");

    format.container = container;
    format.bits = bits;
    format.dither = bits != 32 && dither.value_or (true);
    return juce::Result::ok();
}
} // namespace

// Lets a JUCE writer own "its" stream while the file keeps the real one, whose status is read
// after the writer has finished (and deleted what it was given).
class AudioOutputFile::StreamView final : public juce::OutputStream
{
public:
    explicit StreamView (SafeFileWriter::Stream& s) : stream (s) {}
    bool write (const void* data, size_t numBytes) override { return stream.write (data, numBytes); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool setPosition (juce::int64 p) override { return stream.setPosition (p); }
    void flush() override { stream.flush(); }

private:
    // Only a reference, so deleting the view, as the writer does, leaves the stream open and its
    // status readable.
    SafeFileWriter::Stream& stream;
};

juce::String AudioOutputFile::Format::describe() const
{
    const auto label = juce::String (infoOf (container).label);
    if (isFloat())
        return "32-bit float " + label;
    return juce::String (bits) + "-bit " + label + (dither ? ", TPDF dither" : ", no dither");
}

juce::String AudioOutputFile::Format::extension() const
{
    return infoOf (container).extension;
}

juce::Result AudioOutputFile::chooseFormat (const juce::String& fileName, int bits, std::optional<bool> dither, Format& format)
{
    // The "/" prefix turns any name into a path File accepts so its extension can be read;
    // "take.FLAC" gives ".flac".
    const auto ext = juce::File::createFileWithoutCheckingPath ("/" + fileName).getFileExtension().toLowerCase();
    if (ext == ".wav" || ext == ".wave")
        return finishFormat (Container::Wav, bits, dither, format);
    if (ext == ".aif" || ext == ".aiff")
        return finishFormat (Container::Aiff, bits, dither, format);
    if (ext == ".flac")
        return finishFormat (Container::Flac, bits, dither, format);
    // A device or pipe, or a name without an extension, names no format: it gets WAV's.
    if (fileName.startsWith ("/dev/") || ext.isEmpty())
        return finishFormat (Container::Wav, bits, dither, format);
    return juce::Result::fail ("cannot tell the output format from \"" + fileName
                               + "\": name it .wav, .aiff (or .aif) or .flac");
}

juce::Result AudioOutputFile::chooseFormatByName (const juce::String& name, int bits, std::optional<bool> dither, Format& format)
{
    // The name is trimmed and matched against the table ignoring case, so " Wav " picks WAV.
    for (const auto& info : kContainers)
        if (name.trim().equalsIgnoreCase (info.name))
            return finishFormat (info.container, bits, dither, format);
    return juce::Result::fail ("--format takes wav, aiff or flac, not \"" + name + "\"");
}

AudioOutputFile::~AudioOutputFile()
{
    // Destroying the writer can still write into the stream, so it must go while the stream
    // exists.
    writer.reset(); // before the stream it writes into
}

std::unique_ptr<AudioOutputFile> AudioOutputFile::create (const juce::File& target, const Format& format, double sampleRate,
                                                          int numChannels, juce::String& error)
{
    std::unique_ptr<AudioOutputFile> file (new AudioOutputFile());
    file->format = format;
    file->numChannels = numChannels;

    // The float path gets the target itself, so no transaction or stream is opened here.
    if (format.isFloat())
    {
        file->floatWav = FloatWavFile::create (target, sampleRate, numChannels, error);
        return file->floatWav != nullptr ? std::move (file) : nullptr;
    }

    if (const auto r = SafeFileWriter::Transaction::begin (target, file->transaction); r.failed())
    {
        error = "output " + r.getErrorMessage();
        return {};
    }

    file->stream = file->transaction->openStream (error);
    if (file->stream == nullptr)
        return {};

    std::unique_ptr<juce::AudioFormat> codec;
    switch (format.container)
    {
        case Container::Wav:  codec = std::make_unique<juce::WavAudioFormat>(); break;
        case Container::Aiff: codec = std::make_unique<juce::AiffAudioFormat>(); break;
        case Container::Flac: codec = std::make_unique<juce::FlacAudioFormat>(); break;
    }

    auto view = std::make_unique<StreamView> (*file->stream);
    file->writer.reset (codec->createWriterFor (view.get(), sampleRate, (unsigned int) numChannels, format.bits, {}, 0));
    if (file->writer == nullptr)
    {
        error = "cannot write " + format.describe() + " at " + juce::String (sampleRate, 0) + " Hz with "
              + juce::String (numChannels) + " channels to " + target.getFullPathName();
        return {};
    }
    // Ownership passes only once the writer exists; on failure the unique_ptr still holds the view
    // and deletes it on return.
    view.release(); // the writer owns it now

    // One sample vector per channel and a pointer array with a trailing null, the form the
    // writer's write takes.
    file->fixed.assign ((size_t) numChannels, {});
    file->fixedPointers.assign ((size_t) numChannels + 1, nullptr);
    return file;
}

void AudioOutputFile::announceLength (juce::int64 frames)
{
    if (floatWav != nullptr)
        floatWav->announceLength (frames);
}

float AudioOutputFile::nextDither() noexcept
{
    // xorshift32: uniform in [-0.5, 0.5) LSB.
    ditherState ^= ditherState << 13;
    ditherState ^= ditherState >> 17;
    ditherState ^= ditherState << 5;
    // Dividing the 32-bit state by 2^32 lands in [0, 1), and subtracting 0.5 centres it. Every
    // object starts from the same state, so each render draws the same sequence.
    return (float) ((double) ditherState / 4294967296.0 - 0.5);
}

bool AudioOutputFile::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    if (numSamples <= 0)
        return true;

    if (floatWav != nullptr)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* x = buffer.getReadPointer (ch, start);
            for (int i = 0; i < numSamples; ++i)
            {
                const auto m = std::abs (x[i]);
                peak = std::max (peak, m);
                // Float output keeps such samples as they are; only the count and peak record
                // them.
                overFullScale += m > 1.0f ? 1 : 0;
            }
        }
        return floatWav->getWriter().writeFromAudioSampleBuffer (buffer, start, numSamples);
    }

    return writeFixedPoint (buffer, start, numSamples);
}

bool AudioOutputFile::writeFixedPoint (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    // For 16 bits full scale is 32768, codes run from -32768 to 32767, and the shift of 16
    // left-justifies them.
    const auto fullScale = std::ldexp (1.0, format.bits - 1);
    const auto lowest = -fullScale, highest = fullScale - 1.0;
    const auto shift = 32 - format.bits;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& out = fixed[(size_t) ch];
        out.resize ((size_t) numSamples);
        // Channels the buffer lacks are written as silence, as are NaN and infinite samples.
        const auto* x = ch < buffer.getNumChannels() ? buffer.getReadPointer (ch, start) : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            auto v = x != nullptr && std::isfinite (x[i]) ? (double) x[i] : 0.0;
            peak = std::max (peak, (float) std::abs (v));
            // Two independent uniform values summed give triangular dither of ±1 LSB; the peak was
            // taken before scaling, so it stays in full-scale units.
            v = v * fullScale + (format.dither ? (double) nextDither() + (double) nextDither() : 0.0);
            auto q = std::round (v);
            if (q < lowest || q > highest)
            {
                ++overFullScale;
                // E.g. 16-bit without dither: 1.0 rounds to 32768, above 32767, so it is counted
                // and clamped; 0.5 gives 16384, written as 16384 × 65536.
                q = std::clamp (q, lowest, highest);
            }
            // The writer takes samples left-justified in 32 bits.
            out[(size_t) i] = (int) ((juce::int64) q * ((juce::int64) 1 << shift));
        }
        fixedPointers[(size_t) ch] = out.data();
    }
    fixedPointers[(size_t) numChannels] = nullptr;
    return writer->write (fixedPointers.data(), numSamples);
}

juce::String AudioOutputFile::getWriteError() const
{
    if (floatWav != nullptr)
        return floatWav->getWriteError();
    // A write can fail without the stream recording a reason, hence the generic ending.
    const auto& status = stream->getStatus();
    return "cannot write " + transaction->getTarget().getFullPathName() + ": "
         + (status.failed() ? status.getErrorMessage() : juce::String ("the write failed"));
}

juce::Result AudioOutputFile::commit()
{
    if (floatWav != nullptr)
        return floatWav->commit();

    // The writer's end writes headers into the stream, so the stream's status is final only after
    // it.
    writer.reset(); // finishes the file: headers, FLAC's stream info
    const auto status = stream->getStatus();
    stream.reset();
    // A failed write returns here before the transaction commits, so the target is not replaced.
    if (status.failed())
        return juce::Result::fail ("cannot write " + transaction->getTarget().getFullPathName() + ": " + status.getErrorMessage());
    return transaction->commit();
}
