// vela-render given the fuzz seed files (state blocks and preset files, most of them damaged) as
// --state and as --preset: each run ends promptly; a file the plug-in would refuse or ignore, or
// a preset that sets nothing, fails with one error line and exit status 1, and a file it reads
// loads. vela-snap comes to the same verdicts.

#include "tests/host/HostTestSupport.h"

#include <set>

using hosttest::builtBundle;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
juce::File seedFolder (const char* name)
{
    return juce::File (__FILE__).getParentDirectory().getParentDirectory().getChildFile ("fuzz").getChildFile (name);
}

juce::Array<juce::File> allSeeds()
{
    auto files = seedFolder ("state").findChildFiles (juce::File::findFiles, false);
    files.addArray (seedFolder ("preset").findChildFiles (juce::File::findFiles, false));
    return files;
}

bool isOneErrorLine (const juce::String& text)
{
    const auto trimmed = text.trimEnd();
    return trimmed.startsWith ("vela-render: error: ") && ! trimmed.containsAnyOf ("\r\n") && text.endsWithChar ('\n');
}
} // namespace

TEST (RenderToolDamagedFiles, EverySeedLoadsOrFailsWithOneLine)
{
    // The seeds that are complete, well-formed files of the kind asked for.
    const std::set<juce::String> loadAsState = {
        "regression_nan_in_foreign_tag.bin", "regression_round_trip_duplicate_value.bin", "seed_length_past_end.bin",
        "seed_lowercase_root.bin", "seed_minimal.bin", "seed_out_of_range.bin", "seed_params.bin",
        "seed_foreign_root.xml", // a plain-text state
    };
    const std::set<juce::String> loadAsPreset = {
        "seed_bom_entities.xml", "seed_edge_values.xml", "seed_factory_init.xml", "seed_factory_telephone.xml",
        "seed_factory_vocal.xml", "seed_lowercase_root.xml", "seed_user_saved.xml",
    };

    const auto seeds = allSeeds();
    ASSERT_GE (seeds.size(), 20);
    const auto saved = scratchFolder().getChildFile ("saved.state");

    for (const auto& seed : seeds)
        for (const auto* option : { "--state", "--preset" })
        {
            SCOPED_TRACE (seed.getFileName() + " as " + option);
            const auto& good = juce::String (option) == "--state" ? loadAsState : loadAsPreset;

            // Inputs the state fuzzer kept have no hand-made verdict: as states they must either
            // load cleanly or fail with the one line, whichever the plug-in's rules decide.
            const bool fuzzFound = seed.getFileName().startsWith ("fuzz_");
            if (fuzzFound && juce::String (option) != "--state")
                continue;

            saved.deleteFile();
            const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), option, seed.getFullPathName(),
                                        "--save-state", saved.getFullPathName() },
                                      hosttest::Stream::StdErr, 30000);
            ASSERT_FALSE (run.timedOut);
            const auto shouldLoad = fuzzFound ? run.exitCode == 0 : good.count (seed.getFileName()) > 0;

            if (shouldLoad)
            {
                EXPECT_EQ (run.exitCode, 0) << run.output;
                EXPECT_TRUE (run.output.isEmpty()) << run.output;
                EXPECT_TRUE (saved.existsAsFile());
            }
            else
            {
                EXPECT_EQ (run.exitCode, 1);
                EXPECT_TRUE (isOneErrorLine (run.output)) << run.output;
                EXPECT_TRUE (run.output.contains (seed.getFileName())) << run.output;
                EXPECT_FALSE (saved.exists());
            }

            // vela-snap reads states and presets with the same reader and the same verdicts.
            if (hosttest::hasSnapTool() && ! fuzzFound)
            {
                const auto snap = hosttest::runSnap ({ option, seed.getFullPathName(), "-o",
                                                       saved.getSiblingFile ("snap.png").getFullPathName() },
                                                     hosttest::Stream::StdErr, 60000);
                EXPECT_EQ (snap.exitCode, shouldLoad ? 0 : 1) << "vela-snap: " << snap.output;
            }
        }
}
