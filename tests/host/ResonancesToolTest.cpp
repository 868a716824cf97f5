// `vela-render resonances`: the ranked list of ringing notes in a file, as a table or as exactly
// one JSON array; a bad file is one error line and status 1.

#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/host/HostTestSupport.h"

#include <gtest/gtest.h>

using hosttest::runTool;

TEST (ResonancesTool, JsonListsTheRingingBandsAndNothingElse)
{
    const double rate = 48000.0, rms = 0.05;
    const auto dir = hosttest::scratchFolder();
    auto noise = AnalysisTestSignals::pinkNoise (rate, 19, 1, rms, 4);
    const auto plain = dir.getChildFile ("pink.wav"), ringing = dir.getChildFile ("ringing.wav");
    juce::AudioBuffer<float> buffer (1, (int) noise.size());
    buffer.copyFrom (0, 0, noise.data(), (int) noise.size());
    hosttest::writeWav (plain, buffer, rate);

    // Sines at 440 Hz and 1.32 kHz, 10 dB over the noise in their semitones.
    const double perSemitone = rms * rms * std::log (std::pow (2.0, 1.0 / 12.0)) / std::log (0.5 * rate / 10.0);
    // Pink noise is taken to spread its power evenly over log frequency from 10 Hz to Nyquist, so
    // one semitone holds rms² · ln(2^(1/12)) / ln(2400) ≈ 0.0025 · 0.00743 ≈ 1.86e-5. A sine of
    // amplitude √(20 · that) ≈ 0.0193 has power A²/2 = 10 × that, which is 10 dB over its
    // semitone.
    for (const double hz : { 440.0, 1318.51 })
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.addSample (0, i, (float) (std::sqrt (20.0 * perSemitone) * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    hosttest::writeWav (ringing, buffer, rate);

    auto run = runTool ({ "resonances", ringing.getFullPathName(), "--json" }, hosttest::Stream::StdOut);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Stdout must parse as a single JSON array of exactly two entries, so any stray text around
    // the array fails here.
    const auto parsed = juce::JSON::parse (run.output);
    ASSERT_TRUE (parsed.isArray()) << run.output;
    ASSERT_EQ (parsed.size(), 2) << run.output;
    std::set<int> bands;
    for (const auto& entry : *parsed.getArray())
    {
        bands.insert ((int) entry["band"]);
        // Each entry carries five keys. This test reads four of them: band, prominence_db,
        // persistence and note.
        EXPECT_EQ (entry.getDynamicObject()->getProperties().size(), 5);
        EXPECT_GT ((double) entry["prominence_db"], 6.0);
        EXPECT_GE ((double) entry["persistence"], 0.6);
        EXPECT_LE ((double) entry["persistence"], 1.0);
    }
    // Band 53 is 440 Hz and 72 lies 19 semitones higher: 440 · 2^(19/12) ≈ 1318.5 Hz.
    EXPECT_EQ (bands, (std::set<int> { 53, 72 }));
    EXPECT_EQ (parsed[0]["note"].toString().isNotEmpty(), true);

    run = runTool ({ "resonances", ringing.getFullPathName(), "--top", "1" }, hosttest::Stream::StdOut);
    EXPECT_EQ (run.exitCode, 0);
    // With --top 1 the table shrinks to one heading line and one band row.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 2) << run.output; // heading and one band

    run = runTool ({ "resonances", plain.getFullPathName(), "--json" }, hosttest::Stream::StdOut);
    EXPECT_EQ (run.exitCode, 0);
    // Noise alone has nothing ringing, and the JSON form still prints an empty array.
    EXPECT_EQ (run.output.trim(), "[]");

    const auto text = dir.getChildFile ("text.wav");
    text.replaceWithText ("not audio");
    run = runTool ({ "resonances", text.getFullPathName(), "--json" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.startsWith ("vela-render: error: cannot read audio")) << run.output;
}
