#pragma once

#include "tools/vela-render/FloatWavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// A render's output in the format its name asks for: WAV (16 or 24-bit integer, or 32-bit float),
// AIFF (16 or 24-bit) or FLAC (16 or 24-bit), written through the safe file writer (a failed or
// interrupted render leaves an existing file as it was).
//
// Fixed-point output is rounded from the float samples with TPDF dither of ±1 LSB unless told
// not to (the same dither on every run: a render is repeatable). Samples beyond full scale are
// counted with their peak: clipped in fixed point, kept as they are in float.
class AudioOutputFile
{
public:
    enum class Container { Wav, Aiff, Flac };

    struct Format
    {
        Container container = Container::Wav;
        int bits = 32;        // 32 only for WAV, meaning IEEE float
        bool dither = false;  // fixed point only

        bool isFloat() const noexcept { return bits == 32; }
        // "24-bit FLAC, TPDF dither", "32-bit float WAV".
        juce::String describe() const;
        // ".wav", ".aiff", ".flac".
        juce::String extension() const;
    };

    // The format for a file name: from its extension (.wav, .aif/.aiff, .flac; case ignored; none,
    // or a device such as /dev/null: WAV), with
    // `bits` (0: the container's default, 32 for WAV and 24 otherwise) and `dither` (default on
    // for fixed point). A one-line message for an unknown extension or a depth the container
    // does not take.
    static juce::Result chooseFormat (const juce::String& fileName, int bits, std::optional<bool> dither, Format&);
    // The same from a container name as --format gives it ("wav", "aiff", "flac").
    static juce::Result chooseFormatByName (const juce::String& name, int bits, std::optional<bool> dither, Format&);

    ~AudioOutputFile();

    // nullptr and a one-line `error` for a folder, a missing folder or one that cannot be written.
    static std::unique_ptr<AudioOutputFile> create (const juce::File& target, const Format&, double sampleRate,
                                                    int numChannels, juce::String& error);

    // The number of frames that will be written, told before the first one is.
    void announceLength (juce::int64 frames);

    // Writes numSamples frames of `buffer` from `start`; false when the output refused them
    // (getWriteError() says why).
    bool write (const juce::AudioBuffer<float>& buffer, int start, int numSamples);

    // Why the output refused samples, in one line naming the target.
    juce::String getWriteError() const;

    // Finishes the file and moves it over the target; fails when any of it could not be written.
    juce::Result commit();

    const Format& getFormat() const noexcept { return format; }

    // Samples beyond full scale so far (each channel's sample counts once) and the largest
    // magnitude seen (linear, 1 = full scale).
    juce::int64 getSamplesOverFullScale() const noexcept { return overFullScale; }
    float getPeak() const noexcept { return peak; }

private:
    class StreamView;

    AudioOutputFile() = default;
    bool writeFixedPoint (const juce::AudioBuffer<float>&, int start, int numSamples);
    float nextDither() noexcept;

    Format format;
    int numChannels = 0;
    std::unique_ptr<FloatWavFile> floatWav;
    std::unique_ptr<SafeFileWriter::Transaction> transaction;
    std::unique_ptr<SafeFileWriter::Stream> stream;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::vector<std::vector<int>> fixed;
    std::vector<const int*> fixedPointers;
    juce::int64 overFullScale = 0;
    float peak = 0.0f;
    juce::uint32 ditherState = 0x9e3779b9u;
};
