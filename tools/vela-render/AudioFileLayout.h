#pragma once

#include <juce_core/juce_core.h>

// Where a WAV (RIFF or RF64) or AIFF (AIFF or AIFC) file keeps its samples, read from its chunk
// headers alone: enough to tell a file cut short (its header promises more frames than the file
// holds) and to read sample formats JUCE's readers do not take (64-bit float WAV).
struct AudioFileLayout
{
    enum class Container { Unknown, Wav, Aiff };

    Container container = Container::Unknown;
    bool isFloat = false;           // IEEE float samples (WAV format 3, or extensible with the float GUID)
    int numChannels = 0;
    int bitsPerSample = 0;
    int bytesPerFrame = 0;
    double sampleRate = 0.0;
    juce::int64 dataOffset = -1;    // first byte of the first frame; -1 when no sample chunk was found
    juce::int64 declaredFrames = 0; // what the header promises
    juce::int64 availableFrames = 0; // whole frames the file really holds from dataOffset on

    bool hasSampleData() const noexcept { return container != Container::Unknown && dataOffset >= 0 && bytesPerFrame > 0; }
    bool isCutShort() const noexcept { return hasSampleData() && availableFrames < declaredFrames; }

    // Unknown container (and no data) for anything that is not a WAV or AIFF file.
    static AudioFileLayout scan (const juce::File&);
    static AudioFileLayout scan (juce::InputStream&);
};
