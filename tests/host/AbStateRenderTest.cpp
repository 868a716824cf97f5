// A session saved after an A/B switch, through the real binary: the state written once the
// switch is made renders exactly what the slot's own state renders, routing and bypass included.
// The switch is made in the editor by vela-snap (in-process); the renders by vela-render.

#include "tests/host/HostTestSupport.h"


#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

using hosttest::builtBundle;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
// Builds one character per band in a 121-character string of '0's, with each mark's character at
// the band's index: { { 40, '1' } } gives '1' at position 40 and '0' everywhere else. A later mark
// for the same band overwrites an earlier one.
juce::String perBand (std::initializer_list<std::pair<int, char>> marks)
{
    auto text = juce::String::repeatedString ("0", 121);
    for (const auto& [band, c] : marks)
        text = text.replaceSection (band, 1, juce::String::charToString ((juce::juce_wchar) c));
    return text;
}

// A state as plain XML: the parameters named, every other at its default.
juce::File writeState (const juce::File& file, std::initializer_list<std::pair<const char*, double>> params,
                       const juce::String& bypass, const juce::String& channels)
{
    // Parameters not listed get no PARAM child, so they load at their defaults. The two per-band
    // strings go on the root as attributes.
    juce::XmlElement root ("PARAMETERS");
    root.setAttribute ("bandBypass", bypass);
    root.setAttribute ("bandChannel", channels);
    for (const auto& [id, value] : params)
    {
        auto* p = root.createNewChildElement ("PARAM");
        p->setAttribute ("id", id);
        p->setAttribute ("value", value);
    }
    file.replaceWithText (root.toString());
    return file;
}

// Compares the raw bytes of every channel, so the renders must match to the bit, not just within a
// tolerance. A difference in channel count or length counts as a mismatch before any bytes are
// compared.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (AbStateRender, StateSavedAfterASwitchRendersLikeTheSlotsOwnState)
{
    // Without the snap tool the A/B switch cannot be made in the editor, so the test is skipped
    // instead of failing.
    if (! hosttest::hasSnapTool())
        GTEST_SKIP() << "vela-snap is not built";

    const auto dir = scratchFolder();
    const auto bundle = builtBundle().getFullPathName();

    // Bells below the matched-design range and shelves: renders that repeat to the sample.
    const auto stateA = writeState (dir.getChildFile ("a.xml"), { { "band30", 9.0 }, { "band50", -8.0 }, { "bandType60", 1.0 }, { "band60", 6.0 } },
                                    perBand ({ { 40, '1' } }), perBand ({ { 30, '2' }, { 50, '1' } }));
    const auto stateB = writeState (dir.getChildFile ("b.xml"), { { "band30", -6.0 }, { "band45", 7.0 }, { "eqMode", 3.0 } },
                                    perBand ({ { 30, '1' } }), perBand ({ { 45, '2' } }));

    // Clicks count A/B switches starting from slot A: one click lands on B, two land back on A.
    // The reference is the state whose render the saved state must equal.
    struct Snap { const char* name; int clicks; const juce::File& reference; };
    const Snap snaps[] = { { "onB", 1, stateB }, { "backOnA", 2, stateA } };

    // A short stereo input keeps the renders quick.
    const auto input = dir.getChildFile ("in.wav");
    {
        // A fixed seed gives the same noise on every run, spread evenly over ±0.5.
        juce::AudioBuffer<float> noise (2, 24000);
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        hosttest::writeWav (input, noise, 48000.0);
    }

    // Each render goes through the real binary with no tail, so its length stays at the input's
    // 24000 samples, as the assertion below checks.
    auto render = [&] (const juce::File& state, const juce::String& name)
    {
        const auto out = dir.getChildFile (name + ".wav");
        const auto run = runTool ({ "--plugin", bundle, "--state", state.getFullPathName(), input.getFullPathName(), "-o",
                                    out.getFullPathName(), "-q", "--tail", "0" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return hosttest::readAudio (out);
    };

    const auto heardA = render (stateA, "a");
    const auto heardB = render (stateB, "b");
    ASSERT_EQ (heardA.getNumSamples(), 24000);
    // If A and B rendered alike, matching either reference would show nothing about which slot the
    // saved state holds.
    ASSERT_FALSE (identical (heardA, heardB));

    for (const auto& s : snaps)
    {
        SCOPED_TRACE (s.name);
        const auto saved = dir.getChildFile (juce::String (s.name) + ".state");
        // Loads A as the current state and B into slot B, clicks the switch, then saves the
        // resulting state.
        const auto snap = hosttest::runSnap ({ "-o", dir.getChildFile (juce::String (s.name) + ".png").getFullPathName(),
                                               "--state", stateA.getFullPathName(), "--slot-b", stateB.getFullPathName(),
                                               "--ab-clicks", juce::String (s.clicks), "--save-state", saved.getFullPathName() });
        ASSERT_EQ (snap.exitCode, 0) << snap.output;
        EXPECT_TRUE (identical (render (saved, s.name), s.clicks == 1 ? heardB : heardA));
    }
}
