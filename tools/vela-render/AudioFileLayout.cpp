/*
 * Reads only the chunk headers of a WAV, RF64 or AIFF/AIFC stream to find where its samples start,
 * how they are laid out, and how many frames are promised and present. scan reads the 12-byte
 * container header and hands the stream, positioned just after it, to scanWav or scanAiff. Each
 * walks the chunks one by one, filling the shared layout, and ends in finish, which checks the
 * fields and derives availableFrames from the stream's length.
 */
#include "tools/vela-render/AudioFileLayout.h"

#include <cmath>

namespace
{
// Packs four characters low byte first, so a tag equals what a little-endian readInt returns for
// those four bytes in the file, and "data" matches the bytes d, a, t, a.
constexpr juce::uint32 tag (const char (&s)[5])
{
    return (juce::uint32) (juce::uint8) s[0] | ((juce::uint32) (juce::uint8) s[1] << 8)
         | ((juce::uint32) (juce::uint8) s[2] << 16) | ((juce::uint32) (juce::uint8) s[3] << 24);
}

constexpr int kWavPcm = 1, kWavFloat = 3, kWavExtensible = 0xfffe;

// An AIFF rate: an 80-bit IEEE extended float, big-endian.
double readExtended (juce::InputStream& in)
{
    const auto signAndExponent = (juce::uint16) in.readShortBigEndian();
    const auto mantissa = (juce::uint64) in.readInt64BigEndian();
    // The stored exponent carries a bias of 16383, and the 64-bit mantissa has its binary point
    // after its top bit, hence 63 more. E.g. 44100 Hz is stored as exponent 16398 with mantissa
    // 0xAC44 followed by 48 zero bits: 16398 - 16383 - 63 = -48, and scaling by 2^-48 leaves
    // 0xAC44 = 44100.
    const int exponent = (int) (signAndExponent & 0x7fff) - 16383 - 63;
    const auto value = std::ldexp ((double) mantissa, exponent);
    return (signAndExponent & 0x8000) != 0 ? -value : value;
}

void finish (AudioFileLayout& layout, juce::int64 totalBytes)
{
    // Without channels, a known sample size or a sample chunk there is nothing to read: dataOffset
    // -1 marks that, and no frame counts are derived.
    if (layout.numChannels <= 0 || layout.bitsPerSample <= 0 || layout.dataOffset < 0)
    {
        layout.dataOffset = -1;
        return;
    }

    // When the header gave no frame size, it is whole bytes per sample times channels: 2 channels
    // of 24-bit give 6.
    if (layout.bytesPerFrame <= 0)
        layout.bytesPerFrame = layout.numChannels * ((layout.bitsPerSample + 7) / 8);

    // Only whole frames between the sample start and the stream's end count: 1000 bytes with data
    // at 44 and 6-byte frames give 956 / 6 = 159.
    layout.availableFrames = std::max<juce::int64> (0, totalBytes - layout.dataOffset) / layout.bytesPerFrame;
}

void scanWav (juce::InputStream& in, AudioFileLayout& layout, bool isRf64)
{
    const auto total = in.getTotalLength();
    juce::int64 rf64DataBytes = -1, dataBytes = -1;

    while (in.getPosition() + 8 <= total)
    {
        const auto id = (juce::uint32) in.readInt();
        const auto size = (juce::uint32) in.readInt();
        const auto start = in.getPosition();

        if (id == tag ("ds64") && size >= 24)
        {
            in.readInt64(); // RIFF size
            rf64DataBytes = in.readInt64();
        }
        else if (id == tag ("fmt ") && size >= 16)
        {
            auto format = (int) (juce::uint16) in.readShort();
            layout.numChannels = (int) (juce::uint16) in.readShort();
            layout.sampleRate = (double) (juce::uint32) in.readInt();
            in.readInt(); // bytes per second
            layout.bytesPerFrame = (int) (juce::uint16) in.readShort();
            layout.bitsPerSample = (int) (juce::uint16) in.readShort();

            if (format == kWavExtensible && size >= 40)
            {
                in.skipNextBytes (8); // extra size, valid bits, channel mask
                format = (int) (juce::uint16) in.readShort(); // the sub-format GUID starts with the format tag
            }

            layout.isFloat = format == kWavFloat;

            if (format != kWavPcm && format != kWavFloat)
                layout.bitsPerSample = 0; // compressed: leave it to JUCE's readers to refuse or decode
        }
        else if (id == tag ("data"))
        {
            layout.dataOffset = start;
            // RF64 writes 0xffffffff as the data size and keeps the real 64-bit size in ds64,
            // which is used only when that chunk came earlier.
            dataBytes = isRf64 && size == 0xffffffffu && rf64DataBytes >= 0 ? rf64DataBytes : (juce::int64) size;

            if (layout.bitsPerSample > 0)
                break;
        }

        // Chunks are padded to an even length, so an odd size skips one extra byte.
        const auto next = start + (juce::int64) size + (size & 1);

        if (! in.setPosition (next))
            break;
    }

    finish (layout, total);

    if (layout.dataOffset >= 0)
        layout.declaredFrames = dataBytes / layout.bytesPerFrame;
}

void scanAiff (juce::InputStream& in, AudioFileLayout& layout)
{
    const auto total = in.getTotalLength();
    juce::int64 frames = -1, ssndStart = -1;

    while (in.getPosition() + 8 <= total)
    {
        const auto id = (juce::uint32) in.readInt(); // chunk names compare as bytes, as in WAV
        const auto size = (juce::uint32) in.readIntBigEndian();
        const auto start = in.getPosition();

        if (id == tag ("COMM") && size >= 18)
        {
            layout.numChannels = (int) (juce::uint16) in.readShortBigEndian();
            frames = (juce::int64) (juce::uint32) in.readIntBigEndian();
            layout.bitsPerSample = (int) (juce::uint16) in.readShortBigEndian();
            layout.sampleRate = readExtended (in);
        }
        else if (id == tag ("SSND") && size >= 8)
        {
            const auto offset = (juce::uint32) in.readIntBigEndian();
            // SSND's samples follow its 4-byte offset and 4-byte block-size fields, plus the
            // offset itself.
            ssndStart = start + 8 + (juce::int64) offset;
        }

        const auto next = start + (juce::int64) size + (size & 1);

        if ((frames >= 0 && ssndStart >= 0) || ! in.setPosition (next))
            break;
    }

    layout.dataOffset = ssndStart;
    finish (layout, total);
    layout.declaredFrames = std::max<juce::int64> (0, frames);
}
} // namespace

AudioFileLayout AudioFileLayout::scan (const juce::File& file)
{
    juce::FileInputStream in (file);
    return in.openedOk() ? scan (in) : AudioFileLayout {};
}

AudioFileLayout AudioFileLayout::scan (juce::InputStream& in)
{
    AudioFileLayout layout;

    if (in.getTotalLength() < 12)
        return layout;

    const auto first = (juce::uint32) in.readInt();
    in.readInt(); // container size: the chunks and the file's length are what count
    const auto kind = (juce::uint32) in.readInt();

    if ((first == tag ("RIFF") || first == tag ("RF64")) && kind == tag ("WAVE"))
    {
        layout.container = Container::Wav;
        scanWav (in, layout, first == tag ("RF64"));
    }
    else if (first == tag ("FORM") && (kind == tag ("AIFF") || kind == tag ("AIFC")))
    {
        layout.container = Container::Aiff;
        scanAiff (in, layout);
    }

    if (! layout.hasSampleData())
        layout.dataOffset = -1;

    return layout;
}
