// vela-render run as a user runs it: bad input fails with one line and a non-zero exit; a demo
// render and a file render write readable float WAVs of the right length.

#include "tests/host/HostTestSupport.h"

#include "tools/vela-render/DemoSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using hosttest::builtBundle;
using hosttest::writeWav;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
// Only the WAV format is tried, so a file that is not WAV yields null instead of being read as
// some other format. The true argument hands the released input stream to the reader, which then
// owns it.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

// True only for exactly one line: it starts with the error prefix, has no line break once trailing
// breaks are trimmed, and does end in a newline. "vela-render: error: x\n" passes. The same text
// without its final newline fails, and so does any text with a second line.
bool isOneErrorLine (const juce::String& text)
{
    const auto trimmed = text.trimEnd();
    return trimmed.startsWith ("vela-render: error: ") && ! trimmed.containsAnyOf ("\r\n") && text.endsWithChar ('\n');
}
} // namespace

TEST (RenderTool, BadInputGivesOneErrorLineAndNonZeroExit)
{
    const auto dir = scratchFolder();
    const auto bundle = builtBundle().getFullPathName();
    const auto out = dir.getChildFile ("out.wav").getFullPathName();

    // Each of these files exists but is wrong in a different way. notes.wav holds text, plain.vst3
    // is a plain file rather than a bundle, and other.wrenpreset has a root element of another
    // kind. nothing.wrenpreset has one band with idx 130 and one band with no idx at all, and is
    // expected to be reported as setting nothing.
    const auto notAudio = dir.getChildFile ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not a wav file"));
    const auto notABundle = dir.getChildFile ("plain.vst3");
    ASSERT_TRUE (notABundle.replaceWithText ("x"));
    const auto foreignPreset = dir.getChildFile ("other.wrenpreset");
    ASSERT_TRUE (foreignPreset.replaceWithText ("<SomethingElse/>"));
    const auto setsNothing = dir.getChildFile ("nothing.wrenpreset");
    ASSERT_TRUE (setsNothing.replaceWithText (R"(<WrenPreset name="x"><Band idx="130" gain="3"/><Band gain="2"/></WrenPreset>)"));

    // Exit status 2 for a malformed command line (settings that name no parameter or a value it
    // cannot take among them), 1 for anything that fails later.
    const struct
    {
        const char* what;
        juce::StringArray args;
        // A fragment that the single error line must contain, not the whole message.
        const char* mentions;
        // The default lets every case that fails after parsing leave out its exit code, so only
        // the refused command lines spell out 2.
        int exitCode = 1;
    } cases[] = {
        { "missing input", { "--plugin", bundle, dir.getChildFile ("nope.wav").getFullPathName(), "-o", out }, "not found" },
        { "unreadable input", { "--plugin", bundle, notAudio.getFullPathName(), "-o", out }, "cannot read" },
        { "unknown parameter", { "--plugin", bundle, "--set", "band121=1", "-o", out }, "unknown parameter", 2 },
        { "value out of range", { "--plugin", bundle, "--set", "band53=13", "-o", out }, "out of range", 2 },
        { "Q below its range", { "--plugin", bundle, "--set", "bandQ53=0.2", "-o", out }, "out of range", 2 },
        { "value not a number", { "--plugin", bundle, "--set", "band53=loud", "-o", out }, "not a number", 2 },
        { "fractional filter type", { "--plugin", bundle, "--set", "bandType53=2.5", "-o", out }, "whole number", 2 },
        { "bundle not found", { "--plugin", dir.getChildFile ("Missing.vst3").getFullPathName(), "-o", out }, "not found" },
        { "file instead of bundle", { "--plugin", notABundle.getFullPathName(), "-o", out }, "not a VST3 bundle" },
        { "missing state file", { "--plugin", bundle, "--state", dir.getChildFile ("s.state").getFullPathName(), "-o", out }, "not found" },
        { "unknown option", { "--plugin", bundle, "--loud", "-o", out }, "unknown option", 2 },
        { "no output", { "--plugin", bundle }, "no output", 2 },
        { "block size zero", { "--plugin", bundle, "--block", "0", "-o", out }, "--block", 2 },
        { "unknown preset", { "--plugin", bundle, "--preset", "No Such Preset", "-o", out }, "No Such Preset" },
        { "preset file of another kind", { "--plugin", bundle, "--preset", foreignPreset.getFullPathName(), "-o", out }, "preset" },
        { "missing preset file", { "--plugin", bundle, "--preset", dir.getChildFile ("missing.wrenpreset").getFullPathName(), "-o", out },
          "missing.wrenpreset" },
        { "editor count zero", { "--editor=0" }, "--editor takes a count from 1 to 9999", 2 },
        { "editor count not a number", { "--editor=x" }, "--editor takes a count from 1 to 9999", 2 },
        { "snapshot without a file", { "--editor-snapshot" }, "option --editor-snapshot needs a value", 2 },
        { "drag without a level", { "--editor-drag", "53" }, "--editor-drag takes BAND:DB", 2 },
        { "drag past the last band", { "--editor-drag", "121:0" }, "--editor-drag takes BAND:DB", 2 },
        { "drag past the gain range", { "--editor-drag", "53:12.5" }, "--editor-drag takes BAND:DB", 2 },
        { "mode menu row unknown", { "--editor", "--editor-mode", "console,loud" }, "--editor-mode takes menu rows", 2 },
        { "mode menu without the editor", { "--editor-mode", "air" }, "--editor-mode goes with --editor", 2 },
        { "automation of an unknown parameter", { "--editor", "--editor-automate", "loud=1" }, "unknown parameter", 2 },
        { "automation without the editor", { "--editor-automate", "eqMode=1" }, "--editor-automate goes with --editor", 2 },
        { "typing into no readout", { "--editor", "--editor-type", "volume:3" }, "--editor-type takes READOUT:TEXT", 2 },
        { "typing nothing", { "--editor", "--editor-type", "gain:" }, "--editor-type takes READOUT:TEXT", 2 },
        { "keys without the editor", { "--editor-keys", "ctrl+z" }, "--editor-keys goes with --editor", 2 },
        { "two inputs, one output file", { "-i", notAudio.getFullPathName(), "--input", notAudio.getFullPathName(), "-o", out },
          "several inputs write into a folder", 2 },
        { "output given twice", { "--plugin", bundle, "-o", out, "-o", out }, "given twice", 2 },
        { "output of no known format", { "--plugin", bundle, "-o", out + ".mp3" }, "name it .wav, .aiff (or .aif) or .flac", 2 },
        { "float FLAC", { "--plugin", bundle, "--bits", "32", "-o", out + ".flac" }, "FLAC output takes --bits 16 or 24", 2 },
        { "dithered float", { "--plugin", bundle, "--dither", "tpdf", "-o", out }, "32-bit float needs none", 2 },
        { "format for a file", { "--plugin", bundle, "--format", "flac", "-o", out }, "--format goes with a folder output", 2 },
        { "dither of no kind", { "--plugin", bundle, "--dither", "noise", "-o", out }, "--dither takes none or tpdf", 2 },
        { "information and a render", { "--plugin", bundle, "--info", "-o", out }, "--info does not go with --output", 2 },
        { "snapshot without the editor", { "--editor-snapshot", "x.png" }, "--editor-snapshot goes with --editor", 2 },
        { "tail without a render", { "--plugin", bundle, "--tail", "1", "--save-state", out }, "--tail goes with -o", 2 },
        { "tail not a length", { "--plugin", bundle, "--tail", "long", "-o", out }, "--tail takes auto", 2 },
        { "empty preset name", { "--plugin", bundle, "--preset=", "-o", out }, "empty", 2 },
        { "preset that sets nothing", { "--plugin", bundle, "--preset", setsNothing.getFullPathName(), "-o", out }, "sets nothing" },
    };

    // The cases are independent runs. The text after << names the case and shows what was printed,
    // so a failure points at its row.
    for (const auto& c : cases)
    {
        const auto run = runTool (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE (isOneErrorLine (run.output)) << c.what << ": \"" << run.output << "\"";
        EXPECT_TRUE (run.output.contains (c.mentions)) << c.what << ": \"" << run.output << "\"";
    }

    // Every case that takes -o points at the same out path. This checks that no failing run,
    // whether refused at parsing or failing later, left that file behind.
    EXPECT_FALSE (juce::File (out).exists());
}

TEST (RenderTool, DemoRenderWritesAFloatWavOfTheDemosLength)
{
    const auto dir = scratchFolder();
    const auto out = dir.getChildFile ("demo.wav");
    const auto rate = 44100.0;

    // There is no input file here, so the tool renders its own demo signal at the --rate given. A
    // block of 300 frames is not a power of two. Stream::StdOut captures standard output, where
    // the latency report is expected.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), "--rate", "44100", "--block", "300",
                                "--set", "band53=6", "--set", "bandType53=0", "--tail", "0", "-o", out.getFullPathName() },
                              hosttest::Stream::StdOut);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("latency of ")) << run.output;

    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, rate);
    // With --tail 0 nothing is added, so the file length equals DemoSignal::lengthAt for the same
    // rate.
    EXPECT_EQ (reader->lengthInSamples, DemoSignal::lengthAt (rate));

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    // Reads all frames into both channels. Each channel is then checked to be finite, to carry
    // signal (RMS above 0.01), and to peak below 2.0.
    ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));

    for (int c = 0; c < 2; ++c)
    {
        const auto* x = audio.getReadPointer (c);
        EXPECT_TRUE (std::all_of (x, x + audio.getNumSamples(), [] (float v) { return std::isfinite (v); }));
        EXPECT_GT (audio.getRMSLevel (c, 0, audio.getNumSamples()), 0.01f);
        EXPECT_LT (audio.getMagnitude (c, 0, audio.getNumSamples()), 2.0f);
    }
}

// What --set sets is what plays: a +6 dB bell on A4 raises a steady 440 Hz tone by its
// loudness-weighted gain (6 dB x 1.043 at 440 Hz), and a flat render leaves the tone as it was.
TEST (RenderTool, ASetBandChangesTheToneByItsWeightedGain)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("a4.wav");
    constexpr double rate = 48000.0;
    // (int) rate * 2 gives 96000 frames: two seconds of a mono 440 Hz tone at 0.25 amplitude.
    juce::AudioBuffer<float> tone (1, (int) rate * 2);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));
    writeWav (in, tone, rate);

    // The first case expects 6.0 × 1.043 ≈ 6.26 dB. The second is a flat control, which must
    // measure 0 dB within the same 0.02 dB.
    const struct { const char* set; double expectedDb; } cases[] = { { "band53=6", 6.0 * 1.043 }, { "band53=0", 0.0 } };
    for (const auto& c : cases)
    {
        const auto out = dir.getChildFile (juce::String ("a4-") + c.set + ".wav");
        const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out.getFullPathName(),
                                    "--set", c.set, "--tail", "0" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        auto reader = openWav (out);
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, false));

        // The second half, long after the band's ramp and ring-in.
        const auto half = audio.getNumSamples() / 2;
        // Both RMS values cover the same frames, 48000 to 95999, so their ratio is the gain from
        // input to output for this stretch alone.
        const auto gainDb = juce::Decibels::gainToDecibels (audio.getRMSLevel (0, half, half) / tone.getRMSLevel (0, half, half));
        EXPECT_NEAR (gainDb, c.expectedDb, 0.02) << c.set;
    }
}

// A mono file comes back mono, as long as it went in, with the plug-in's delay removed: in
// Normal mode with flat bands an impulse stays where it was.
TEST (RenderTool, FileRenderKeepsLengthAndTimingOfTheInput)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("impulse.wav");
    const auto out = dir.getChildFile ("impulse-out.wav");

    juce::AudioBuffer<float> impulse (1, 5000);
    impulse.clear();
    // A single 0.5 impulse at frame 1234 in 5000 frames at 96 kHz. Wherever it lands in the output
    // shows any delay left in the render.
    impulse.setSample (0, 1234, 0.5f);
    writeWav (in, impulse, 96000.0);

    // No --tail is given, yet the output must still be exactly 5000 frames. 5000 is 39 × 128 + 8,
    // so the last block is a partial one of 8 frames.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out.getFullPathName(),
                                "--block", "128" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // A clean file render prints nothing on the stream the default run captures.
    EXPECT_TRUE (run.output.isEmpty()) << "stderr: " << run.output;

    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 96000.0);
    ASSERT_EQ (reader->lengthInSamples, 5000);

    juce::AudioBuffer<float> audio (1, 5000);
    ASSERT_TRUE (reader->read (&audio, 0, 5000, 0, true, false));
    EXPECT_NEAR (audio.getSample (0, 1234), 0.5f, 1e-3f);
    // Covers frames 0 to 1233, everything before the impulse. Near-zero there, with the peak still
    // at 1234, shows the plug-in's delay was taken out rather than left in the file.
    EXPECT_NEAR (audio.getMagnitude (0, 0, 1234), 0.0f, 1e-3f);
}

// What --info shows is what --set takes: units and names set the same state as the numbers.
TEST (RenderTool, SetTakesUnitsAndNamesAsWellAsNumbers)
{
    const auto dir = scratchFolder();
    const auto byText = dir.getChildFile ("text.state"), byNumber = dir.getChildFile ("number.state");
    const auto bundle = builtBundle().getFullPathName();
    // The two runs set the same parameters, one by text and one by number, and only save state
    // without rendering. Their state files are compared as whole strings. Where both forms are
    // plain (50% and 0.5, 70 % and 0.7), the pairing is easy to check by eye. eqMode=1 is Console
    // because Normal comes first in the list --info prints. bandType53=1 is Low Shelf, second
    // after Bell.
    const auto text = runTool ({ "--plugin", bundle, "--set", "mix=50%", "--set", "eqMode=Console", "--set", "vintageConsole=air",
                                 "--set", "bandSlope53=24dB/oct", "--set", "bandType53=Low Shelf", "--set", "band53=-3.5 dB",
                                 "--set", "shelfDip=70 %", "--save-state", byText.getFullPathName() });
    ASSERT_EQ (text.exitCode, 0) << text.output;
    const auto number = runTool ({ "--plugin", bundle, "--set", "mix=0.5", "--set", "eqMode=1", "--set", "vintageConsole=2",
                                   "--set", "bandSlope53=0.142857", "--set", "bandType53=1", "--set", "band53=-3.5",
                                   "--set", "shelfDip=0.7", "--save-state", byNumber.getFullPathName() });
    ASSERT_EQ (number.exitCode, 0) << number.output;
    EXPECT_EQ (byText.loadFileAsString(), byNumber.loadFileAsString());

    // "Shelf" alone matches no choice name, so it is refused as a command-line error with exit 2.
    // The message lists the choices the parameter takes.
    const auto wrong = runTool ({ "--plugin", bundle, "--set", "bandType53=Shelf", "-o", dir.getChildFile ("x.wav").getFullPathName() });
    EXPECT_EQ (wrong.exitCode, 2);
    EXPECT_TRUE (wrong.output.contains ("it takes Bell | Low Shelf")) << wrong.output;
}

TEST (RenderTool, InfoListsIdentityAndEveryParameter)
{
    // --info writes to standard output, so that is the stream captured here.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), "--info" }, hosttest::Stream::StdOut);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_TRUE (run.output.contains ("Name:       VELA EQ Obsidian"));
    EXPECT_TRUE (run.output.contains ("Vendor:     Tonewright"));
    EXPECT_TRUE (run.output.contains ("Version:    " VELA_VERSION));
    EXPECT_TRUE (run.output.contains ("Parameters: 493"));

    juce::StringArray lines;
    lines.addLines (run.output);
    // Returns the first line starting with the prefix, or an empty string, so a missing row makes
    // the contains checks fail instead of crashing. The trailing space in each prefix keeps "3 "
    // from matching rows such as "30 ..." or "300 ...".
    auto find = [&] (const juce::String& prefix)
    {
        for (auto& l : lines)
            if (l.startsWith (prefix))
                return l;
        return juce::String();
    };

    // The rows start with the parameter index. Row 219 must name band53 and A4. Row 220 must show
    // a value printed as 4.3 and end with its range.
    EXPECT_TRUE (find ("219 ").contains ("band53")) << find ("219 ");
    EXPECT_TRUE (find ("219 ").contains ("A4")) << find ("219 ");
    EXPECT_TRUE (find ("220 ").contains (" 4.3 ")) << find ("220 ");
    // Each parameter's range, as --set takes it.
    EXPECT_TRUE (find ("220 ").trimEnd().endsWith ("0.5 .. 20.0")) << find ("220 ");
    // A choice parameter's row ends with its choices separated by " | ". A percentage parameter's
    // row ends with its range in percent.
    EXPECT_TRUE (find ("3 ").trimEnd().endsWith ("Normal | Console | Punchy | Modern | Master Clean | Master Tube")) << find ("3 ");
    EXPECT_TRUE (find ("2 ").trimEnd().endsWith ("0% .. 100%")) << find ("2 ");
    EXPECT_TRUE (find ("491 ").contains ("Bypass")) << find ("491 ");
    EXPECT_TRUE (find ("491 ").contains ("host bypass")) << find ("491 ");
}

// A state saved by one run drives the next.
TEST (RenderTool, SavedStateLoadsIntoTheNextRun)
{
    const auto dir = scratchFolder();
    const auto state = dir.getChildFile ("tone.state");
    const auto stateAgain = dir.getChildFile ("again.state");
    const auto bundle = builtBundle().getFullPathName();

    // No -o is given, so this run only applies the settings and writes the state without
    // rendering.
    auto first = runTool ({ "--plugin", bundle, "--set", "band53=-4.5", "--set", "bandQ53=2", "--save-state", state.getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;

    // The second run gets its settings only from the saved state file, then saves again. Both
    // saved files are compared below.
    auto second = runTool ({ "--plugin", bundle, "--state", state.getFullPathName(), "--save-state", stateAgain.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (state.loadFileAsData (a));
    ASSERT_TRUE (stateAgain.loadFileAsData (b));
    // Both files must unwrap as JUCE binary-wrapped XML; a null result fails the assertions that
    // follow.
    auto xa = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) a.getSize());
    auto xb = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
    ASSERT_NE (xa, nullptr);
    ASSERT_NE (xb, nullptr);
    EXPECT_DOUBLE_EQ (xb->getChildByAttribute ("id", "band53")->getDoubleAttribute ("value"), -4.5);
    EXPECT_DOUBLE_EQ (xb->getChildByAttribute ("id", "bandQ53")->getDoubleAttribute ("value"), 2.0);
    // With false, attribute order counts too. The reloaded state must therefore match the first
    // element for element, attribute for attribute, and in the same order.
    EXPECT_TRUE (xa->isEquivalentTo (xb.get(), false));
}

// The output is written beside the target and moved into place at the end, so a file can be
// rendered over itself.
TEST (RenderTool, RenderingOverTheInputReplacesItWhole)
{
    const auto dir = scratchFolder();
    const auto file = dir.getChildFile ("inplace.wav");

    // A 1 kHz tone at 0.25 amplitude on both channels, one second long. Its RMS is 0.25/√2 ≈
    // 0.177.
    juce::AudioBuffer<float> tone (2, 48000);

    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            tone.setSample (c, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0));

    writeWav (file, tone, 48000.0);

    // The input and output are the same path, so the render must read the whole input before the
    // file is replaced.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), file.getFullPathName(), "-o", file.getFullPathName(),
                                "--set", "band67=-12", "--set", "bandQ67=2", "--tail", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto reader = openWav (file);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, 48000);

    // B5 (987.8 Hz) cut by 12 dB takes the 1 kHz tone well down; the rest of the file is there.
    juce::AudioBuffer<float> audio (2, 48000);
    ASSERT_TRUE (reader->read (&audio, 0, 48000, 0, true, true));
    const auto rms = audio.getRMSLevel (0, 24000, 24000);
    EXPECT_GT (rms, 0.0f);
    // The bound is half the input's RMS, about 0.088, so the cut must bring the level down by more
    // than 6 dB in the second half.
    EXPECT_LT (rms, 0.25f / std::sqrt (2.0f) * 0.5f);
    // findFiles counts files only. Exactly one file means no temporary file was left beside the
    // target.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1);
}

// A hand-written XML state: what it names is set, everything else takes its default.
TEST (RenderTool, PlainXmlStateFileLoads)
{
    const auto dir = scratchFolder();
    const auto xmlState = dir.getChildFile ("hand.xml");
    const auto saved = dir.getChildFile ("saved.state");
    ASSERT_TRUE (xmlState.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PARAMETERS guiScale="2.0"><PARAM id="band53" value="-7"/><PARAM id="eqMode" value="4"/></PARAMETERS>)"));

    // The --set options and the state file name different parameters, so the saved state must hold
    // both sets of values.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), "--set", "mix=0.5", "--set", "band0=5", "--state",
                                xmlState.getFullPathName(), "--save-state", saved.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Read back through a fresh instance, as a host would restore it.
    juce::MemoryBlock block;
    ASSERT_TRUE (saved.loadFileAsData (block));
    auto plugin = hosttest::loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    // The saved block goes into a separately loaded plug-in instance, so the values checked come
    // from restoring state and not from the tool's own run.
    plugin->setPluginState (block);

    // bandQ53 and shelfDip are named nowhere, so 4.318 and 0.5 are their defaults after loading.
    const std::pair<const char*, double> expected[] = {
        { "band53", -7.0 }, { "eqMode", 4.0 }, { "band0", 5.0 }, { "mix", 0.5 }, { "bandQ53", 4.318 }, { "shelfDip", 0.5 },
    };

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (plugin->getParameterRealValue (id), value, 1e-4) << id;

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    // The guiScale attribute on the hand-written root element must survive into the saved state.
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("guiScale"), 2.0);
}

// VELA_SIMD forces a kernel for a bug report: --info names the kernel, and every kernel this
// processor runs renders the same file, to the bit, as the one chosen by default.
TEST (RenderTool, EveryKernelVelaSimdForcesRendersTheSameFile)
{
    const auto dir = scratchFolder();
    const auto bundle = builtBundle().getFullPathName();
    const auto reference = dir.getChildFile ("default.wav");
    // The same options are used for the reference render and for every forced kernel. Only the -o
    // path differs between runs.
    const juce::StringArray settings { "--plugin", bundle, "--preset", "Master - Gentle Glue", "--set", "band60=5",
                                       "--set", "bandType90=HighCut", "--set", "bandSlope90=96dB/oct", "--tail", "0", "-q" };
    auto args = settings;
    args.addArray ({ "-o", reference.getFullPathName() });
    ASSERT_EQ (runTool (args).exitCode, 0);
    juce::MemoryBlock expected;
    ASSERT_TRUE (reference.loadFileAsData (expected));

    // Sets VELA_SIMD for the child runs started inside its scope, overwriting any existing value.
    // The variable is removed in the destructor, even when an ASSERT returns from the test early.
    struct ScopedSimd
    {
        explicit ScopedSimd (const char* value) { setenv ("VELA_SIMD", value, 1); }
        ~ScopedSimd() { unsetenv ("VELA_SIMD"); }
    };

    int rendered = 0;
    // The loop lists more kernels than a given machine may run. The ones the tool reports as
    // unavailable are skipped.
    for (const auto* kernel : { "plain", "sse2", "avx2", "avx512", "avx1024" })
    {
        SCOPED_TRACE (kernel);
        const ScopedSimd simd (kernel);
        const auto info = runTool ({ "--plugin", bundle, "--info" }, hosttest::Stream::StdOut);
        ASSERT_EQ (info.exitCode, 0);
        // Takes the text after "SIMD:" up to the end of that line and trims it.
        const auto line = info.output.fromFirstOccurrenceOf ("SIMD:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
        if (line.contains ("not available"))
        {
            // An unavailable kernel must not be reported as if it were the one in use.
            EXPECT_FALSE (line.startsWith (kernel)) << line;
            continue;
        }
        // A forced kernel is reported by name with the variable that forced it, for example "sse2
        // (VELA_SIMD=sse2)".
        EXPECT_EQ (line, juce::String (kernel) + " (VELA_SIMD=" + kernel + ")");

        const auto out = dir.getChildFile (juce::String (kernel) + ".wav");
        args = settings;
        args.addArray ({ "-o", out.getFullPathName() });
        ASSERT_EQ (runTool (args).exitCode, 0);
        juce::MemoryBlock got;
        ASSERT_TRUE (out.loadFileAsData (got));
        // Whole output files are compared byte for byte against the default render.
        EXPECT_TRUE (got == expected);
        ++rendered;
    }
    EXPECT_GE (rendered, 2);   // plain and sse2 run everywhere
}
