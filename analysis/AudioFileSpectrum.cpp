#include "analysis/AudioFileSpectrum.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kChunk = 16384;
constexpr int kChunksAfterTheEnd = 8;
constexpr juce::int64 kMaxFramesPerByte = 512;
constexpr int kChunksInPlace = 64;

// A WAV or AIFF file's chunks, checked before JUCE's readers see them: those readers allocate
// whatever a metadata chunk's header claims and walk it (a 100-byte file claiming a 4 GB sampler
// chunk took minutes and gigabytes). Every chunk but the audio must lie within the file and be of
// a size metadata has; the audio's own length is bounded later. Empty when nothing is wrong (or
// the stream is neither).
juce::String damagedChunk (juce::InputStream& in)
{
    constexpr juce::int64 kMaxMetadataBytes = 16 << 20;
    const auto total = in.getTotalLength();
    char id[4] {};
    in.setPosition (0);
    if (total < 12 || in.read (id, 4) != 4)
        return {};
    const bool riff = std::memcmp (id, "RIFF", 4) == 0 || std::memcmp (id, "RF64", 4) == 0;
    const bool form = std::memcmp (id, "FORM", 4) == 0;
    if (! riff && ! form)
        return {};
    in.readInt();
    if (in.read (id, 4) != 4
        || ! (riff ? std::memcmp (id, "WAVE", 4) == 0 : (std::memcmp (id, "AIFF", 4) == 0 || std::memcmp (id, "AIFC", 4) == 0)))
        return {};

    for (auto at = in.getPosition(); at + 8 <= total; at = in.getPosition())
    {
        if (in.read (id, 4) != 4)
            break;
        const auto size = (juce::int64) (juce::uint32) (riff ? in.readInt() : in.readIntBigEndian());
        if (std::memcmp (id, riff ? "data" : "SSND", 4) == 0)
        {
            // The audio's own length is bounded by the reading itself; chunks after it are
            // read by JUCE too, so they are checked as well, unless the audio runs past the end.
            if (size > total - (at + 8) || ! in.setPosition (at + 8 + size + (size & 1)))
                break;
            continue;
        }
        if (size > total - (at + 8) || size > kMaxMetadataBytes)
            return "a '" + juce::String (id, 4).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ")
                 + "' chunk claims " + juce::String (size) + " bytes, more than the file holds";
        // AIFF markers and comments: the count in front must fit the chunk (each takes at least
        // eight bytes), or JUCE's reader walks up to 65535 of them through the rest of the file.
        if (form && (std::memcmp (id, "MARK", 4) == 0 || std::memcmp (id, "COMT", 4) == 0))
        {
            const auto count = (juce::int64) (juce::uint16) in.readShortBigEndian();
            if (size < 2 || count * 8 > size - 2)
                return "its '" + juce::String (id, 4) + "' chunk lists " + juce::String (count) + " entries in "
                     + juce::String (size) + " bytes";
        }
        if (! in.setPosition (at + 8 + size + (size & 1)))
            break;
    }
    return {};
}

juce::String secondsText (double s)
{
    return juce::String (s, 1) + " s";
}
} // namespace

juce::Result AudioFileSpectrum::decode (const juce::File& file, const Opened& opened, const Sink& sink, const Progress& progress)
{
    if (! file.existsAsFile())
        return juce::Result::fail ((file.isDirectory() ? "not an audio file but a folder: " : "file not found: ")
                                   + file.getFullPathName());
    return decode (file.createInputStream(), file.getFullPathName(), opened, sink, progress);
}

juce::Result AudioFileSpectrum::decode (std::unique_ptr<juce::InputStream> stream, const juce::String& name, const Opened& opened,
                                        const Sink& sink, const Progress& progress)
{
    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + name);

    const auto streamBytes = stream->getTotalLength();
    if (const auto damage = damagedChunk (*stream); damage.isNotEmpty())
        return juce::Result::fail (name + " is damaged: " + damage);
    stream->setPosition (0);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read audio from " + name + " (not a readable WAV, AIFF, FLAC or Ogg Vorbis file)");

    const auto rate = reader->sampleRate;
    const auto channels = (int) reader->numChannels;
    if (! (rate >= kMinRate && rate <= kMaxRate))
        return juce::Result::fail (name + " has a sample rate this cannot analyse (" + juce::String (rate) + " Hz)");
    if (channels < 1 || channels > 2)
        return juce::Result::fail ("only mono and stereo files can be analysed (" + name + " has "
                                   + juce::String (channels) + " channels)");
    // Bounded: never more than kMaxSeconds, never more frames than the bytes could hold (for
    // compressed data, 512 frames a byte: lossy music takes a byte per few frames, and only a file
    // that is nearly all digital silence packs tighter, which reads as silent anyway), and a PCM sample size
    // the reader can convert.
    const bool pcm = reader->getFormatName() == "WAV file" || reader->getFormatName() == "AIFF file";
    const auto bits = (int) reader->bitsPerSample;
    if (pcm && ! (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return juce::Result::fail (name + " holds " + juce::String (bits) + "-bit samples, which cannot be read");
    auto length = std::min (reader->lengthInSamples, (juce::int64) (kMaxSeconds * rate));
    if (streamBytes > 0)
        length = std::min (length, pcm ? streamBytes * 8 / ((juce::int64) bits * channels) + 1 : streamBytes * kMaxFramesPerByte);
    if (length <= 0)
        return juce::Result::fail (name + " holds no audio");

    opened (rate, channels);
    juce::AudioBuffer<float> buffer (channels, kChunk);
    int chunksAfterTheEnd = 0, chunksInPlace = 0;
    auto position = reader->input != nullptr ? reader->input->getPosition() : (juce::int64) 0;
    for (juce::int64 at = 0; at < length; at += kChunk)
    {
        const auto n = (int) std::min<juce::int64> (kChunk, length - at);
        buffer.clear();
        if (! reader->read (&buffer, 0, n, at, true, channels > 1))
            break; // a decoder that can read no further: what was read counts
        // A compressed stream whose header promises more than it holds: once every byte is read,
        // the decoder's buffer (a block or a page, far below kAfterTheEnd chunks) is all that is
        // left, and what follows would only be silence made up by the reader.
        if (reader->input != nullptr && reader->input->isExhausted() && ++chunksAfterTheEnd > kChunksAfterTheEnd)
            break;
        // A decoder that stopped taking bytes (a damaged stream it gave up on) only makes up
        // silence from here; a working one takes more within a block or a page of packets.
        if (reader->input != nullptr && ! pcm)
        {
            const auto now = reader->input->getPosition();
            chunksInPlace = now == position ? chunksInPlace + 1 : 0;
            position = now;
            if (chunksInPlace > kChunksInPlace)
                break;
        }
        sink (buffer.getReadPointer (0), channels > 1 ? buffer.getReadPointer (1) : nullptr, n);
        if (progress && ! progress ((double) (at + n) / (double) length))
            return juce::Result::fail ("cancelled");
    }

    return juce::Result::ok();
}

juce::Result AudioFileSpectrum::analyse (const juce::File& file, SemitoneAnalyser::Channel channel, Result& result,
                                         const Progress& progress)
{
    std::unique_ptr<SemitoneAnalyser> analyser;
    const auto r = decode (file, [&] (double rate, int channels)
    {
        analyser = std::make_unique<SemitoneAnalyser> (rate, channel);
        result.sampleRate = rate;
        result.numChannels = channels;
    },
    [&] (const float* l, const float* rr, int n) { analyser->push (l, rr, n); }, progress);
    return finish (r, analyser.get(), file.getFullPathName(), result);
}

juce::Result AudioFileSpectrum::analyse (std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                         SemitoneAnalyser::Channel channel, Result& result, const Progress& progress)
{
    std::unique_ptr<SemitoneAnalyser> analyser;
    const auto r = decode (std::move (stream), name, [&] (double rate, int channels)
    {
        analyser = std::make_unique<SemitoneAnalyser> (rate, channel);
        result.sampleRate = rate;
        result.numChannels = channels;
    },
    [&] (const float* l, const float* rr, int n) { analyser->push (l, rr, n); }, progress);
    return finish (r, analyser.get(), name, result);
}

juce::Result AudioFileSpectrum::finish (const juce::Result& decoded, const SemitoneAnalyser* analyser, const juce::String& name,
                                        Result& result)
{
    if (decoded.failed() || analyser == nullptr)
        return decoded.failed() ? decoded : juce::Result::fail ("cannot read audio from " + name);

    result.seconds = analyser->seenSeconds();
    result.countedSeconds = analyser->countedSeconds();
    result.levelsDb = analyser->bandLevelsDb();

    if (result.countedSeconds <= 0.0)
        return juce::Result::fail (name + " is silent (nothing above -60 dBFS in " + secondsText (result.seconds) + ")");
    if (result.countedSeconds < kMinCountedSeconds)
        return juce::Result::fail (name + " has too little audio to learn from: " + secondsText (result.countedSeconds)
                                   + " above the gates, at least 1 s is needed");
    return juce::Result::ok();
}
