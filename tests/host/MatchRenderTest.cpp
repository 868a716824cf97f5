// The match through the real binary: pink noise rendered through the plug-in with a known setting
// is the reference, the bare noise the source; `vela-render match` saves a state, the plug-in
// renders the source with it, and the result's sixth-octave spectrum is the reference's.

#include "analysis/AudioFileSpectrum.h"
#include "analysis/MatchFit.h"
#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/analysis/SixthOctaveComparison.h"
#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using hosttest::runTool;

namespace
{
// Analyses the file's mid channel and returns its levels in dB; a failed analysis is recorded as a
// non-fatal test failure, but the function still returns whatever levels the result holds, so the
// comparison below still runs on them.
MatchFit::Levels levelsOf (const juce::File& file)
{
    AudioFileSpectrum::Result r;
    const auto outcome = AudioFileSpectrum::analyse (file, SemitoneAnalyser::Channel::Mid, r);
    EXPECT_TRUE (outcome.wasOk()) << outcome.getErrorMessage();
    return r.levelsDb;
}
} // namespace

TEST (MatchRender, TheMatchedRenderHasTheReferencesSpectrum)
{
    const auto bundle = hosttest::builtBundle().getFullPathName();
    // Each rate comes with its own order argument for the pink noise, so the whole chain (render,
    // match, render again) is run once per rate.
    for (const auto& [rate, order] : { std::pair { 44100.0, 20 }, std::pair { 96000.0, 21 } })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        const auto dir = hosttest::scratchFolder();
        const auto source = dir.getChildFile ("source.wav"), reference = dir.getChildFile ("reference.wav"),
                   state = dir.getChildFile ("match.state"), output = dir.getChildFile ("matched.wav");
        const auto noise = AnalysisTestSignals::pinkNoise (rate, order, 1, 0.05);
        // Copies the generated noise into a one-channel buffer so it can be written out as the
        // source file.
        juce::AudioBuffer<float> buffer (1, (int) noise.size());
        buffer.copyFrom (0, 0, noise.data(), (int) noise.size());
        hosttest::writeWav (source, buffer, rate);

        // The reference is the source rendered with six bands set through --set; two of them also
        // get a band type, and the rest keep their default type.
        auto run = runTool ({ "--plugin", bundle, "-q", source.getFullPathName(), "-o", reference.getFullPathName(),
                              "--set", "bandType17=1", "--set", "band17=4", "--set", "bandQ17=0.7",
                              "--set", "band41=-5", "--set", "bandQ41=1", "--set", "band65=3", "--set", "bandQ65=2.5",
                              "--set", "band84=6", "--set", "bandQ84=1.5",
                              "--set", "bandType108=2", "--set", "band108=-8", "--set", "bandQ108=0.7" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        // The steps must run in this order: match reads the reference written above, and the next
        // render reads the state written here. A nonzero exit stops that rate's case at the failed
        // step.
        run = runTool ({ "match", "--plugin", bundle, "-q", "--reference", reference.getFullPathName(), "--source",
                         source.getFullPathName(), "--save-state", state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        run = runTool ({ "--plugin", bundle, "-q", source.getFullPathName(), "-o", output.getFullPathName(), "--state",
                         state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // The bar is the sixth-octave difference between reference and matched output: at most 1
        // dB in the worst band and 0.5 dB RMS.
        const auto c = SixthOctaveComparison::of (levelsOf (reference), levelsOf (output));
        const auto worst = c.worstDb, rms = c.rmsDb;
        EXPECT_LE (worst, 1.0);
        EXPECT_LE (rms, 0.5);
        // Printed on every run, passing or not, so the figures can be followed over time.
        std::printf ("[ figures  ] through the binary at %.1f kHz: worst %.2f dB, rms %.2f dB\n", rate / 1000.0, worst, rms);
    }
}

// One reading of a fit: the preset and the state one match saves hold the same sound, so the
// binary renders the source the same sample for sample with either.
TEST (MatchRender, ThePresetAndTheStateAMatchSavesPlayTheSame)
{
    const auto bundle = hosttest::builtBundle().getFullPathName();
    const auto dir = hosttest::scratchFolder();
    const auto source = dir.getChildFile ("source.wav"), reference = dir.getChildFile ("reference.wav"),
               state = dir.getChildFile ("match.state"), preset = dir.getChildFile ("match.wrenpreset"),
               viaState = dir.getChildFile ("state.wav"), viaPreset = dir.getChildFile ("preset.wav");
    const auto noise = AnalysisTestSignals::pinkNoise (48000.0, 18, 1, 0.05);
    juce::AudioBuffer<float> buffer (1, (int) noise.size());
    buffer.copyFrom (0, 0, noise.data(), (int) noise.size());
    hosttest::writeWav (source, buffer, 48000.0);

    // A simpler reference than the test above: only two bands are boosted or cut, each with its
    // own Q.
    auto run = runTool ({ "--plugin", bundle, "-q", source.getFullPathName(), "-o", reference.getFullPathName(),
                          "--set", "band41=-5", "--set", "bandQ41=1", "--set", "band84=6", "--set", "bandQ84=1.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // One match run saves both files, so the state and the preset come from the same fit.
    run = runTool ({ "match", "--plugin", bundle, "-q", "--reference", reference.getFullPathName(), "--source",
                     source.getFullPathName(), "--save-state", state.getFullPathName(), "--save-preset", preset.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Renders the source once with each file, passed with its own flag, into separate outputs.
    for (const auto& [how, file, out] : { std::tuple { "--state", state, viaState }, std::tuple { "--preset", preset, viaPreset } })
    {
        run = runTool ({ "--plugin", bundle, "-q", source.getFullPathName(), "-o", out.getFullPathName(), how, file.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const auto a = hosttest::readAudio (viaState), b = hosttest::readAudio (viaPreset);
    // The lengths and channel counts must agree before the sample-by-sample loop, which indexes
    // both buffers with the bounds of the first.
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    // Counts exact inequalities with no tolerance: even one sample differing in one channel fails
    // the test.
    int differing = 0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            differing += a.getSample (c, i) != b.getSample (c, i) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (MatchRender, BadFilesAreOneLineAndStatusOne)
{
    const auto dir = hosttest::scratchFolder();
    const auto text = dir.getChildFile ("text.wav");
    // A text file with a .wav name, used as both reference and source.
    text.replaceWithText ("not audio");
    // No --plugin is given, so the test also shows that the reference's read error is the one
    // reported.
    const auto run = runTool ({ "match", "--reference", text.getFullPathName(), "--source", text.getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.startsWith ("vela-render: error: reference: cannot read audio")) << run.output;
    // After trimming, the output must hold no newline, so the whole report is a single line.
    EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1);
}
