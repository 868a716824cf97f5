// vela-render's files, through the real binary: renders that repeat to the bit, the tail rendered
// whole, outputs written without harming what the path names, and damaged input refused.

#include "tests/host/HostTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>
#include <unistd.h>

using hosttest::builtBundle;
using hosttest::readAudio;
using hosttest::writeWav;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
// A canonical 44-byte WAV header, written by hand: the header promises `declaredFrames`.
juce::MemoryBlock wavHeader (int format, int channels, int rate, int bits, juce::uint32 declaredFrames)
{
    const auto frameBytes = channels * bits / 8;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + declaredFrames * (juce::uint32) frameBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) format);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (rate * frameBytes);
    out.writeShort ((short) frameBytes);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) (declaredFrames * (juce::uint32) frameBytes));
    return out.getMemoryBlock();
}

// An AIFF header (16-bit mono at 48 kHz) promising `declaredFrames`.
juce::MemoryBlock aiffHeader (juce::uint32 declaredFrames)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian ((int) (4 + 26 + 16 + declaredFrames * 2));
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (1);
    out.writeIntBigEndian ((int) declaredFrames);
    out.writeShortBigEndian (16);
    // 48000 as an 80-bit extended float: exponent 16383 + 15, mantissa 48000 << 48.
    out.writeShortBigEndian ((short) 0x400e);
    out.writeInt64BigEndian ((juce::int64) 0xbb80000000000000ull);
    out.write ("SSND", 4);
    out.writeIntBigEndian ((int) (8 + declaredFrames * 2));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    return out.getMemoryBlock();
}

// 16-bit samples of a quiet tone.
void appendPcm16 (juce::MemoryBlock& block, int frames, bool bigEndian)
{
    juce::MemoryOutputStream out (block, true);
    for (int i = 0; i < frames; ++i)
    {
        const auto v = (short) (3000.0 * std::sin (0.05 * i));
        bigEndian ? out.writeShortBigEndian (v) : out.writeShort (v);
    }
}

mode_t modeOf (const juce::File& f, bool follow = true)
{
    struct stat info {};
    const auto path = f.getFullPathName().toRawUTF8();
    return (follow ? ::stat (path, &info) : ::lstat (path, &info)) == 0 ? info.st_mode : 0;
}
} // namespace

// Bells high enough for their matched designs, as a user's preset sets them: three renders are
// the same file to the bit, and -q keeps both streams empty.
TEST (RenderToolFiles, OfflineRendersRepeatToTheBitAndQuietIsSilent)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("noise.wav");
    juce::AudioBuffer<float> noise (2, 24000);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
    writeWav (in, noise, 48000.0);

    juce::MemoryBlock first;
    for (int run = 0; run < 3; ++run)
    {
        const auto out = dir.getChildFile ("render" + juce::String (run) + ".wav");
        const auto result = runTool ({ "--plugin", builtBundle().getFullPathName(), "-q", in.getFullPathName(), "-o",
                                       out.getFullPathName(), "--preset", "Vocal - Male Lead", "--set", "band93=2.5",
                                       "--set", "bandQ93=1.5", "--block", run == 1 ? "4096" : "512" },
                                     run == 1 ? hosttest::Stream::StdErr : hosttest::Stream::StdOut);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.isEmpty()) << result.output;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (out.loadFileAsData (bytes));
        if (run == 0)
            first = bytes;
        else
            EXPECT_TRUE (bytes == first) << "render " << run << " differs from the first";
    }
}

// A Q 20 band at 20.6 Hz rings for seconds: by default the output runs until it has died away;
// --tail 0 keeps the input's length; without latency compensation the delay is kept and nothing
// at the end is lost.
TEST (RenderToolFiles, TheTailIsRenderedAndNothingIsCutOff)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("impulse.wav");
    constexpr int inputLength = 4800;
    juce::AudioBuffer<float> impulse (1, inputLength);
    impulse.clear();
    impulse.setSample (0, inputLength - 1, 0.5f); // the very last sample
    writeWav (in, impulse, 48000.0);

    const auto render = [&] (const juce::String& name, const juce::StringArray& extra)
    {
        const auto out = dir.getChildFile (name);
        juce::StringArray args { "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out.getFullPathName(),
                                 "--set", "bandQ0=20", "--set", "band0=12" };
        args.addArray (extra);
        const auto run = runTool (args, hosttest::Stream::StdOut);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return std::make_pair (readAudio (out), run.output);
    };

    const auto [ringing, summary] = render ("auto.wav", {});
    EXPECT_GT (ringing.getNumSamples(), inputLength + (int) (1.5 * 48000.0));
    EXPECT_TRUE (summary.contains ("with a tail of ")) << summary;
    const int lastTenMs = 480;
    EXPECT_LT (ringing.getMagnitude (0, ringing.getNumSamples() - lastTenMs, lastTenMs), 1.0e-5f);
    // The ring is really there a second after the input ended, above -100 dB of the impulse.
    EXPECT_GT (ringing.getMagnitude (0, inputLength + 48000, 4800), 0.5f * 1.0e-5f);

    const auto cut = render ("zero.wav", { "--tail", "0" }).first;
    EXPECT_EQ (cut.getNumSamples(), inputLength);
    EXPECT_NEAR (cut.getSample (0, inputLength - 1), 0.5f * juce::Decibels::decibelsToGain (0.0f), 0.1f);

    const auto delayed = render ("delayed.wav", { "--tail", "0", "--no-latency-compensation" }).first;
    auto plugin = hosttest::loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepareToRender (48000.0, 512, 1).wasOk());
    const int latency = plugin->reportedLatency();
    plugin->release();
    ASSERT_GT (latency, 0);
    ASSERT_EQ (delayed.getNumSamples(), inputLength + latency);
    EXPECT_NEAR (delayed.getSample (0, inputLength - 1 + latency), cut.getSample (0, inputLength - 1), 1.0e-6f);
}

// Every path an output can name: a device stays a device (and a full one fails), a link is
// written through, a file keeps its permissions, a folder gets a file named after the input, and
// a folder is refused where a file must be written.
TEST (RenderToolFiles, OutputsNeverHarmWhatThePathNames)
{
    const auto dir = scratchFolder();
    const auto bundle = builtBundle().getFullPathName();
    const auto in = dir.getChildFile ("in.wav");
    juce::AudioBuffer<float> tone (1, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.2f * (float) std::sin (0.1 * i));
    writeWav (in, tone, 48000.0);

    const auto target = dir.getChildFile ("target.wav");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0604), 0);
    const auto link = dir.getChildFile ("link.wav");
    ASSERT_EQ (::symlink ("target.wav", link.getFullPathName().toRawUTF8()), 0);
    const auto emptyFolder = dir.getChildFile ("folder");
    ASSERT_TRUE (emptyFolder.createDirectory().wasOk());

    const struct
    {
        const char* what;
        juce::StringArray args;
        int exitCode;
        const char* mentions;
    } cases[] = {
        { "-o /dev/null", { "-o", "/dev/null" }, 0, "" },
        { "-o /dev/full", { "-o", "/dev/full" }, 1, "/dev/full" },
        { "-o a link", { "-o", link.getFullPathName() }, 0, "" },
        { "-o a folder: one output inside it, named after the input", { "-o", emptyFolder.getFullPathName() }, 0, "" },
        { "--save-state on a folder", { "--save-state", emptyFolder.getFullPathName() }, 1, "folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray args { "--plugin", bundle, "-q" };
        args.addArray (c.args);
        if (c.args[0] == "-o")
            args.addArray ({ "--tail", "0", in.getFullPathName() });
        const auto run = runTool (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        if (c.exitCode != 0)
        {
            EXPECT_TRUE (run.output.startsWith ("vela-render: error: ")) << run.output;
            EXPECT_TRUE (run.output.contains (c.mentions)) << run.output;
            EXPECT_EQ (run.output.trimEnd().indexOfAnyOf ("\r\n"), -1) << run.output;
        }
        else
            EXPECT_TRUE (run.output.isEmpty()) << run.output;
    }

    EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/null"))));
    EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/full"))));
    EXPECT_TRUE (S_ISLNK (modeOf (link, false)));
    EXPECT_EQ (modeOf (target) & 07777, 0604u);
    EXPECT_EQ (readAudio (target).getNumSamples(), tone.getNumSamples());
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_EQ (readAudio (emptyFolder.getChildFile ("in.wav")).getNumSamples(), tone.getNumSamples());
    EXPECT_EQ (emptyFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4); // nothing left behind
}

// A file whose header promises more than it holds is refused with what is missing, or rendered as
// far as it goes with --allow-short; a header alone is refused; 64-bit float is read.
TEST (RenderToolFiles, DamagedInputIsRefusedAndDoubleFloatIsRead)
{
    const auto dir = scratchFolder();
    const auto bundle = builtBundle().getFullPathName();
    const auto out = dir.getChildFile ("out.wav");

    auto shortWav = wavHeader (1, 1, 48000, 16, 240000); // 5 s promised, 0.01 s held
    appendPcm16 (shortWav, 480, false);
    auto shortAiff = aiffHeader (240000);
    appendPcm16 (shortAiff, 480, true);
    const auto headerOnly = wavHeader (1, 1, 48000, 16, 240000);

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* mentions;
    } refused[] = {
        { "short.wav", shortWav, "input is cut short: the header says 5.00 s, the file holds 0.01 s" },
        { "short.aiff", shortAiff, "input is cut short: the header says 5.00 s, the file holds 0.01 s" },
        { "header.wav", headerOnly, "input holds no audio" },
    };

    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.name);
        const auto file = dir.getChildFile (r.name);
        ASSERT_TRUE (file.replaceWithData (r.bytes.getData(), r.bytes.getSize()));
        const auto run = runTool ({ "--plugin", bundle, file.getFullPathName(), "-o", out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.output.startsWith ("vela-render: error: ")) << run.output;
        EXPECT_TRUE (run.output.contains (r.mentions)) << run.output;
        EXPECT_FALSE (out.exists());
    }

    // --allow-short renders the 480 samples there are, and says what it did.
    const auto allowed = runTool ({ "--plugin", bundle, dir.getChildFile ("short.wav").getFullPathName(), "-o",
                                    out.getFullPathName(), "--allow-short", "--tail", "0" });
    EXPECT_EQ (allowed.exitCode, 0) << allowed.output;
    EXPECT_TRUE (allowed.output.startsWith ("vela-render: warning: input is cut short")) << allowed.output;
    EXPECT_EQ (readAudio (out).getNumSamples(), 480);
    const auto headerAllowed = runTool ({ "--plugin", bundle, dir.getChildFile ("header.wav").getFullPathName(), "-o",
                                          out.getFullPathName(), "--allow-short" });
    EXPECT_EQ (headerAllowed.exitCode, 1) << headerAllowed.output;

    // 64-bit float, stereo: a flat render gives the samples back.
    const auto doubles = dir.getChildFile ("double.wav");
    auto bytes = wavHeader (3, 2, 44100, 64, 1000);
    {
        juce::MemoryOutputStream data (bytes, true);
        for (int i = 0; i < 1000; ++i)
        {
            data.writeDouble (0.5 * std::sin (0.02 * i));
            data.writeDouble (-0.25);
        }
    }
    ASSERT_TRUE (doubles.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto run = runTool ({ "--plugin", bundle, doubles.getFullPathName(), "-o", out.getFullPathName(), "--tail", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readAudio (out);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), 1000);
    EXPECT_NEAR (audio.getSample (0, 300), 0.5f * (float) std::sin (6.0), 1.0e-4f);
    EXPECT_NEAR (audio.getSample (1, 100), -0.25f, 1.0e-4f);
}
