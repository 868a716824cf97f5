// The resampler vela-render puts in front of the plug-in when --rate differs from a file's rate,
// checked against sines evaluated at the output's sample times.

#include "tests/host/HostTestSupport.h"

#include "tools/vela-render/ResampledSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
class SineSource final : public SignalSource
{
public:
    SineSource (double rate, double frequency, juce::int64 length) : rate (rate), frequency (frequency), length (length) {}

    int getNumChannels() const override { return 2; }
    double getSampleRate() const override { return rate; }
    juce::int64 getLengthInSamples() const override { return length; }

    void read (juce::AudioBuffer<float>& dest, int numSamples) override
    {
        for (int i = 0; i < numSamples; ++i, ++position)
            for (int c = 0; c < dest.getNumChannels(); ++c)
                dest.setSample (c, i, position < length ? (float) sineAt (frequency, (double) position / rate) : 0.0f);
    }

    static double sineAt (double f, double t) { return 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * f * t); }

private:
    double rate, frequency;
    juce::int64 length, position = 0;
};

juce::AudioBuffer<float> resample (double inRate, double outRate, double frequency, double seconds)
{
    ResampledSource source (std::make_unique<SineSource> (inRate, frequency, (juce::int64) std::llround (seconds * inRate)), outRate);
    EXPECT_EQ (source.getSampleRate(), outRate);
    juce::AudioBuffer<float> out (2, (int) source.getLengthInSamples());

    // In uneven pieces, as the renderer asks for them.
    for (int start = 0, n = 1; start < out.getNumSamples(); start += n, n = n * 3 % 1000 + 1)
    {
        n = std::min (n, out.getNumSamples() - start);
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, start, n);
        source.read (view, n);
    }

    return out;
}
} // namespace

// Within the pass band the output is the same sine sampled at the new rate, with no delay.
TEST (ResampledSource, PassBandToneIsTheSameSineAtTheNewRate)
{
    const struct { double in, out, frequency; } cases[] = {
        { 44100.0, 48000.0, 1000.0 }, { 48000.0, 44100.0, 1000.0 }, { 44100.0, 96000.0, 15000.0 },
        { 96000.0, 48000.0, 18000.0 }, { 48000.0, 22050.0, 60.0 },
    };

    for (const auto& c : cases)
    {
        const auto out = resample (c.in, c.out, c.frequency, 0.5);
        EXPECT_EQ (out.getNumSamples(), (int) std::llround (0.5 * c.out));

        double worst = 0.0;

        // Away from the ends, where the input starts and stops abruptly.
        for (int k = out.getNumSamples() / 4; k < 3 * out.getNumSamples() / 4; ++k)
            for (int ch = 0; ch < 2; ++ch)
                worst = std::max (worst, std::abs (out.getSample (ch, k) - SineSource::sineAt (c.frequency, k / c.out)));

        EXPECT_LT (worst, 2.0e-5) << "worst " << worst << ", " << c.in << " -> " << c.out << " Hz, " << c.frequency << " Hz tone";
    }
}

// Downsampling removes what the new rate cannot carry instead of folding it back.
TEST (ResampledSource, ToneAboveTheNewNyquistIsRemoved)
{
    const auto out = resample (96000.0, 48000.0, 30000.0, 0.5);
    const auto n = out.getNumSamples();
    const auto rms = out.getRMSLevel (0, n / 4, n / 2);
    EXPECT_LT (rms, 0.5f / std::sqrt (2.0f) * 1.0e-4f) << "rms " << rms; // below -80 dB
}

TEST (ResampledSource, ToolRendersAFileAtTheRequestedRate)
{
    const auto dir = hosttest::scratchFolder();
    const auto in = dir.getChildFile ("tone44.wav");
    const auto out = dir.getChildFile ("tone48.wav");

    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (in), 44100.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> tone (1, 44100);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, (float) SineSource::sineAt (1000.0, i / 44100.0));

        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }

    const auto run = hosttest::runTool ({ "--plugin", hosttest::builtBundle().getFullPathName(), in.getFullPathName(),
                                          "--rate", "48000", "-o", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 48000);

    // Flat bands in Normal mode: the resampled tone comes out unchanged and on time.
    juce::AudioBuffer<float> audio (1, 48000);
    ASSERT_TRUE (reader->read (&audio, 0, 48000, 0, true, false));

    for (int k = 12000; k < 36000; k += 997)
        EXPECT_NEAR (audio.getSample (0, k), SineSource::sineAt (1000.0, k / 48000.0), 3.0e-3) << "sample " << k;
}
