#pragma once

#include "analysis/SemitoneAnalyser.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

// The long-term semitone spectrum of an audio file (WAV, AIFF, FLAC or Ogg Vorbis), for the match:
// decoded in chunks and fed to a SemitoneAnalyser at the file's own rate (band powers are in
// hertz, so a reference at another rate compares as it is). A file is outside data: every way it
// can be wrong ends in one line and no result, and a header that promises more than any real
// file holds is bounded rather than trusted.
class AudioFileSpectrum
{
public:
    static constexpr double kMinCountedSeconds = 1.0;
    static constexpr double kMaxSeconds = 20.0 * 60.0;      // longer files are read up to here
    static constexpr double kMinRate = 8000.0, kMaxRate = 768000.0;

    struct Result
    {
        std::array<double, SemitoneAnalyser::kNumBands> levelsDb {};
        double sampleRate = 0.0;
        int numChannels = 0;
        double seconds = 0.0;          // read
        double countedSeconds = 0.0;   // above the gates
    };

    // Called with the share read so far (0..1); returning false cancels (the result then fails
    // with "cancelled").
    using Progress = std::function<bool (double)>;

    static juce::Result analyse (const juce::File&, SemitoneAnalyser::Channel, Result&, const Progress& = {});

    // The reading alone, for any analysis: `opened` gets the rate and channel count once the file
    // is known good, then `sink` the audio in chunks (right is null for mono). Fails with one line
    // when the file cannot be read; what was read before a damaged part is delivered.
    using Opened = std::function<void (double sampleRate, int numChannels)>;
    using Sink = std::function<void (const float* left, const float* right, int numSamples)>;
    static juce::Result decode (const juce::File&, const Opened&, const Sink&, const Progress& = {});
    static juce::Result decode (std::unique_ptr<juce::InputStream>, const juce::String& name, const Opened&, const Sink&,
                                const Progress& = {});
    // The same from a stream (taken over); `name` is what the messages call it.
    static juce::Result analyse (std::unique_ptr<juce::InputStream>, const juce::String& name, SemitoneAnalyser::Channel,
                                 Result&, const Progress& = {});

private:
    static juce::Result finish (const juce::Result& decoded, const SemitoneAnalyser*, const juce::String& name, Result&);
};
