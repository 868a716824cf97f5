// The formats vela-render writes, read back by an independent reader: each container and depth
// at the level the float render has, dither where asked and nowhere else, samples beyond full
// scale reported, and a folder batch that skips a bad input but writes the rest.

#include "tests/host/HostTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using hosttest::builtBundle;
using hosttest::readAudio;
using hosttest::runTool;
using hosttest::scratchFolder;
using hosttest::writeWav;

namespace
{
// Every generated input and every rate check uses this rate, so one second of audio is exactly
// 48000 frames. The first test's length check against (int) kRate relies on that.
constexpr double kRate = 48000.0;

// Builds a stereo tone whose right channel is the left one negated, so both channels carry the
// same level with opposite sign. The frame count is seconds times kRate, truncated: 0.5 s gives
// 24000 frames, which the batch test expects back from one.flac.
juce::AudioBuffer<float> sine (double hz, float amplitude, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * kRate));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The phase is computed in double from the sample index, and only the product is narrowed
        // to float, so the tone does not drift over a long buffer.
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / kRate);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, -x);
    }
    return buffer;
}

// Picks the reader from what the file's contents say among the basic registered formats (WAV, AIFF
// and FLAC among them), not from the extension the tool was given. The result is null when no
// registered format accepts the file.
std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

// Runs the tool on one input with a fixed band setting and no tail, so every render of the same
// input lines up sample for sample with the float reference. Extra options are appended after the
// fixed ones.
hosttest::ToolRun render (const juce::File& in, const juce::String& out, const juce::StringArray& extra = {})
{
    juce::StringArray args { "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out, "--tail", "0",
                             "--set", "band53=4" };
    args.addArray (extra);
    return runTool (args);
}
} // namespace

TEST (RenderToolFormats, EachFormatReadsBackAtTheFloatRendersLevel)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("in.wav");
    writeWav (in, sine (440.0, 0.25f, 1.0), kRate);

    // The float WAV render, with no --bits, is the reference that every other container and depth
    // is compared against.
    const auto reference = dir.getChildFile ("float.wav");
    ASSERT_EQ (render (in, reference.getFullPathName()).exitCode, 0);
    const auto expected = readAudio (reference);
    // One second at 48 kHz with --tail 0 must come back as exactly 48000 frames, the same length
    // as the input.
    ASSERT_EQ (expected.getNumSamples(), (int) kRate);

    // Each case pairs an output name with its options and with the container and depth the reader
    // should report. Cases without --bits show each container's default depth: 32 for WAV, 24 for
    // AIFF and FLAC. The .aif and .FLAC names check an alternate spelling and an upper-case
    // extension.
    const struct
    {
        const char* name;
        juce::StringArray extra;
        const char* format;   // as JUCE's reader names it
        unsigned bits;
    } cases[] = {
        { "a.wav", { "--bits", "16" }, "WAV file", 16 },
        { "b.wav", { "--bits", "24" }, "WAV file", 24 },
        { "c.wav", {}, "WAV file", 32 },
        { "d.aiff", { "--bits", "16" }, "AIFF file", 16 },
        { "e.aif", {}, "AIFF file", 24 },
        { "f.flac", { "--bits", "16" }, "FLAC file", 16 },
        { "g.FLAC", {}, "FLAC file", 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = dir.getChildFile (c.name);
        const auto run = render (in, out.getFullPathName(), c.extra);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.output, "");   // nothing beyond full scale, nothing to warn about

        const auto reader = openReader (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), c.format);
        EXPECT_EQ (reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->sampleRate, kRate);

        const auto audio = readAudio (out);
        ASSERT_EQ (audio.getNumSamples(), expected.getNumSamples());
        ASSERT_EQ (audio.getNumChannels(), 2);

        // Rounding plus a dither of at most 1 LSB either way: never more than 1.5 LSB off.
        const auto lsb = c.bits == 32 ? 0.0 : std::ldexp (1.0, 1 - (int) c.bits);
        // For 16 bits, ldexp(1, -15) is 1/32768, one step of a signed 16-bit sample on a ±1 scale;
        // for 24 bits the step is 2^-23. For 32-bit float the step is 0, so the bound shrinks to
        // 1e-9 and the file must match the reference.
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                worst = std::max (worst, std::abs ((double) audio.getSample (ch, i) - expected.getSample (ch, i)));
        EXPECT_LE (worst, 1.5 * lsb + 1.0e-9);

        // Only channel 0 is measured, because the right channel is the left one negated and
        // carries the same level. At 0.01 dB the check shows the tone is neither scaled nor offset
        // by the conversion.
        const auto levelDb = juce::Decibels::gainToDecibels (audio.getRMSLevel (0, 0, audio.getNumSamples()));
        const auto expectedDb = juce::Decibels::gainToDecibels (expected.getRMSLevel (0, 0, expected.getNumSamples()));
        EXPECT_NEAR (levelDb, expectedDb, 0.01);
    }
}

TEST (RenderToolFormats, DitherIsThereAt16BitsUnlessRefusedAndNeverInFloat)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("silence.wav");
    // Half a second of digital silence, so any non-zero sample in an output can only come from
    // dither.
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    writeWav (in, silence, kRate);
    std::vector<std::pair<const char*, juce::StringArray>> settings {
        { "dithered.wav", { "--bits", "16" } },
        { "plain.wav", { "--bits", "16", "--dither", "none" } },
        { "float.wav", {} },
    };

    // Each output is rendered from the same silent input. The structured binding gives each output
    // its name and its options.
    for (const auto& [name, extra] : settings)
        ASSERT_EQ (render (in, dir.getChildFile (name).getFullPathName(), extra).exitCode, 0) << name;

    // Silence in: TPDF noise rounded to at most one step either way (a quarter of the samples,
    // so 0.5 LSB rms).
    const auto dithered = readAudio (dir.getChildFile ("dithered.wav"));
    // One 16-bit step on a ±1 scale. The 1.0001 factor lets a sample of exactly ±1 step pass after
    // conversion to float.
    const auto lsb = 1.0f / 32768.0f;
    EXPECT_LE (dithered.getMagnitude (0, dithered.getNumSamples()), lsb * 1.0001f);
    // Dividing by the step puts the tolerance in steps, so 0.03 is three percent of one LSB.
    EXPECT_NEAR (dithered.getRMSLevel (0, 0, dithered.getNumSamples()) / lsb, 0.5f, 0.03f);

    const auto plain = readAudio (dir.getChildFile ("plain.wav"));
    // With --dither none, silence quantises to exactly zero, and the float render adds nothing to
    // it either.
    EXPECT_EQ (plain.getMagnitude (0, plain.getNumSamples()), 0.0f);
    const auto floating = readAudio (dir.getChildFile ("float.wav"));
    EXPECT_EQ (floating.getMagnitude (0, floating.getNumSamples()), 0.0f);

    // The same dither on every run: a render repeats to the bit.
    ASSERT_EQ (render (in, dir.getChildFile ("again.wav").getFullPathName(), { "--bits", "16" }).exitCode, 0);
    // The whole files are compared byte for byte, headers included. The dither sequence and
    // everything written in the header must therefore be the same on each run.
    juce::MemoryBlock again, first;
    ASSERT_TRUE (dir.getChildFile ("again.wav").loadFileAsData (again));
    ASSERT_TRUE (dir.getChildFile ("dithered.wav").loadFileAsData (first));
    EXPECT_TRUE (again == first);
}

TEST (RenderToolFormats, SamplesBeyondFullScaleAreReportedEvenWhenQuiet)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("hot.wav");
    // A float file may hold more than full scale: 1.5 (+3.52 dBFS) on 1000 of its samples.
    auto hot = sine (440.0, 0.5f, 0.5);
    // Frames 5000 to 5999 of the left channel are held at 1.5, inside a 24000-frame tone, so the
    // step sits well clear of both ends.
    for (int i = 0; i < 1000; ++i)
        hot.setSample (0, 5000 + i, 1.5f);
    writeWav (in, hot, kRate);

    // The three outputs are a 16-bit WAV, a 16-bit FLAC and a 32-bit float WAV. The FLAC name
    // holds ".wav" in its middle but ends in .flac, so the last extension picks the container.
    // --bits keys on the name ending in "float.wav".
    for (const auto* name : { "hot16.wav", "hot.wav.out.flac", "hotfloat.wav" })
    {
        SCOPED_TRACE (name);
        const auto out = dir.getChildFile (name);
        const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out.getFullPathName(),
                                    "--tail", "0", "-q", "--bits", juce::String (name).endsWith ("float.wav") ? "32" : "16" });
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_TRUE (run.output.startsWith ("vela-render: warning: " + out.getFullPathName())) << run.output;
        // With -q set, the warning must be the first thing printed. "+3.5" matches the injected
        // peak of +3.52 dBFS shown to one decimal.
        EXPECT_TRUE (run.output.contains ("samples beyond full scale (peak +3.5")) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String (name).endsWith ("float.wav") ? "kept in the float file" : "clipped"))
            << run.output;
        // The count is the integer right after "<path>: ", and getIntValue reads only the leading
        // digits. For example, "1003 samples beyond..." gives 1003.
        const auto count = run.output.fromFirstOccurrenceOf (out.getFullPathName() + ": ", false, false).getIntValue();
        EXPECT_GE (count, 1000);
        EXPECT_LE (count, 1010);   // the filter's ringing around the step may add a few
    }
}

TEST (RenderToolFormats, AFolderBatchSkipsABadInputAndWritesTheRest)
{
    const auto dir = scratchFolder();
    // two.aiff.wav is a WAV whose name has a second dot. The expected output two.aiff.flac shows
    // that only the last extension is replaced.
    const auto one = dir.getChildFile ("one.wav"), two = dir.getChildFile ("two.aiff.wav"), bad = dir.getChildFile ("bad.wav");
    writeWav (one, sine (440.0, 0.25f, 0.5), kRate);
    writeWav (two, sine (880.0, 0.25f, 0.25), kRate);
    ASSERT_TRUE (bad.replaceWithText ("not audio"));
    const auto out = dir.getChildFile ("out");

    // The trailing "/" makes -o a folder, and --format flac sets the container for every file
    // written into it. The bad input sits between the good ones, so the batch must carry on past
    // it.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), one.getFullPathName(), bad.getFullPathName(),
                                two.getFullPathName(), "-o", out.getFullPathName() + "/", "--format", "flac", "--tail", "0", "-q" });
    // Exit 1 means a failure during the run; 2 is kept for a command line that is refused.
    EXPECT_EQ (run.exitCode, 1);
    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 2) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("vela-render: error: " + bad.getFullPathName())) << lines[0];
    EXPECT_TRUE (lines[0].contains ("skipped")) << lines[0];
    EXPECT_EQ (lines[1], "vela-render: error: 1 of 3 inputs failed; the others were written");

    // The lengths follow from sine(): 0.5 s and 0.25 s at 48 kHz give 24000 and 12000 frames.
    EXPECT_EQ (readAudio (out.getChildFile ("one.flac")).getNumSamples(), 24000);
    EXPECT_EQ (readAudio (out.getChildFile ("two.aiff.flac")).getNumSamples(), 12000);
    EXPECT_FALSE (out.getChildFile ("bad.flac").exists());

    // Two inputs that would write one file are refused before anything is rendered.
    const auto clash = runTool ({ "--plugin", builtBundle().getFullPathName(), one.getFullPathName(),
                                  dir.getChildFile ("sub").getChildFile ("one.wav").getFullPathName(), one.getFullPathName(),
                                  "-o", out.getFullPathName() });
    // sub/one.wav is never created, so the clash is found from the file names alone. one.wav is
    // also given twice. The refusal shares exit 2 with other command-line errors.
    EXPECT_EQ (clash.exitCode, 2);
    EXPECT_TRUE (clash.output.contains ("two inputs would write")) << clash.output;
}
