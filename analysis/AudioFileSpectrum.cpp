#include "analysis/AudioFileSpectrum.h"

#include <cmath>

namespace
{
constexpr int kChunk = 16384;
constexpr int kChunksAfterTheEnd = 8;
constexpr juce::int64 kMaxFramesPerByte = 4096;

juce::String secondsText (double s)
{
    return juce::String (s, 1) + " s";
}
} // namespace

juce::Result AudioFileSpectrum::analyse (const juce::File& file, SemitoneAnalyser::Channel channel, Result& result,
                                         const Progress& progress)
{
    if (! file.existsAsFile())
        return juce::Result::fail ((file.isDirectory() ? "not an audio file but a folder: " : "file not found: ")
                                   + file.getFullPathName());
    return analyse (file.createInputStream(), file.getFullPathName(), channel, result, progress);
}

juce::Result AudioFileSpectrum::analyse (std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                         SemitoneAnalyser::Channel channel, Result& result, const Progress& progress)
{
    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + name);

    const auto streamBytes = stream->getTotalLength();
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
        return juce::Result::fail ("only mono and stereo files can be matched (" + name + " has "
                                   + juce::String (channels) + " channels)");

    // Bounded: never more than kMaxSeconds, never more frames than the bytes could hold (for
    // compressed data, even silence takes a byte per few hundred frames), and a PCM sample size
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

    SemitoneAnalyser analyser (rate, channel);
    juce::AudioBuffer<float> buffer (channels, kChunk);
    int chunksAfterTheEnd = 0;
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
        analyser.push (buffer.getReadPointer (0), channels > 1 ? buffer.getReadPointer (1) : nullptr, n);
        if (progress && ! progress ((double) (at + n) / (double) length))
            return juce::Result::fail ("cancelled");
    }

    result.sampleRate = rate;
    result.numChannels = channels;
    result.seconds = analyser.seenSeconds();
    result.countedSeconds = analyser.countedSeconds();
    result.levelsDb = analyser.bandLevelsDb();

    if (result.countedSeconds <= 0.0)
        return juce::Result::fail (name + " is silent (nothing above -60 dBFS in " + secondsText (result.seconds) + ")");
    if (result.countedSeconds < kMinCountedSeconds)
        return juce::Result::fail (name + " has too little audio to learn from: " + secondsText (result.countedSeconds)
                                   + " above the gates, at least 1 s is needed");
    return juce::Result::ok();
}
