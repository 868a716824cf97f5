// Presets applied to the built binary through its state, as vela-render --preset does it.

#include "tests/host/HostTestSupport.h"

#include "tools/vela-render/PresetApplier.h"
#include "tools/vela-render/PresetLibrary.h"

using hosttest::builtBundle;
using hosttest::loadBuiltPlugin;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
// Returns the current value's text, or the lookup's error text when the ID is unknown, so a bad ID
// shows up in the mismatch message.
juce::String textOf (HostedPlugin& plugin, const juce::String& id)
{
    juce::String error;
    auto* p = plugin.findParameter (id, error);
    return p != nullptr ? p->getText (p->getValue(), 64) : error;
}

// Decodes the plug-in's state block as XML; the result is null when the block is not XML in JUCE's
// binary form.
std::unique_ptr<juce::XmlElement> stateXml (HostedPlugin& plugin)
{
    const auto block = plugin.getPluginState();
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Looks up a factory preset by name. A failed lookup is recorded without stopping the test, and
// the caller gets the still-null pointer to assert on.
std::unique_ptr<juce::XmlElement> factoryPreset (const juce::String& name)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String listedName;
    EXPECT_TRUE (PresetLibrary().find (name, xml, listedName).wasOk()) << name;
    return xml;
}
} // namespace

TEST (Presets, FactoryListInResourceOrder)
{
    std::vector<juce::String> factory;
    const PresetLibrary library;

    for (const auto& e : library.getEntries())
        if (e.isFactory)
            factory.push_back (e.name);

    // Nineteen factory entries in resource order, spot-checked at positions 0, 3 and 7 and at the
    // last.
    ASSERT_EQ (factory.size(), 19u);
    EXPECT_EQ (factory.front(), "Init");
    EXPECT_EQ (factory[3], "Kick - Punch & Click");
    EXPECT_EQ (factory[7], "Piano / Pads - Sit Back");
    EXPECT_EQ (factory.back(), "Utility - Low End Lift");

    // Every one can be named on the command line, the one with a slash included, in any case.
    for (const auto& name : factory)
        for (const auto& typed : { name, name.toLowerCase() })
        {
            std::unique_ptr<juce::XmlElement> xml;
            juce::String found;
            EXPECT_TRUE (library.find (typed, xml, found).wasOk()) << typed;
            EXPECT_EQ (found, name);
            EXPECT_NE (xml, nullptr) << typed;
        }
}

// A factory preset is a whole sound: it resets every band and shapes its own, sets the globals
// it names and resets the others, and switches the plug-in on; the selected band stays.
TEST (Presets, FactoryPresetSetsTheWholeSoundAndKeepsTheSelection)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    // Puts non-default values on bands and globals the preset does not shape, selects band 12 and
    // switches the plug-in off, so the test can see which of these the preset resets.
    for (const auto& [id, value] : { std::pair<const char*, double> { "band53", 6.0 }, { "bandType10", 2.0 }, { "mix", 0.5 },
                                     { "eqMode", 3.0 }, { "selectedBand", 12.0 }, { "active", 0.0 } })
        ASSERT_TRUE (plugin->setParameter (id, value).wasOk()) << id;

    auto preset = factoryPreset ("Utility - Telephone FX");
    ASSERT_NE (preset, nullptr);
    ASSERT_TRUE (PresetApplier::applyToPlugin (*preset, "Utility - Telephone FX", *plugin).wasOk());

    // The first six entries are the preset's own bands. The rest are the values set above, now
    // back at their defaults, except selectedBand, which keeps 12.
    const std::pair<const char*, const char*> expected[] = {
        { "bandType55", "Low Cut" }, { "bandSlope55", "48 dB/oct" }, { "band74", "3.0 dB" }, { "bandQ74", "1.5" },
        { "bandType87", "High Cut" }, { "bandSlope87", "48 dB/oct" },
        { "band53", "0.0 dB" }, { "bandType10", "Bell" }, { "bandQ53", "4.3" },
        { "mix", "100%" }, { "eqMode", "Normal" }, { "selectedBand", "12" }, { "active", "On" },
    };

    for (const auto& [id, text] : expected)
        EXPECT_EQ (textOf (*plugin, id), text) << id;

    auto state = stateXml (*plugin);
    ASSERT_NE (state, nullptr);
    // The state records the preset name that was passed to applyToPlugin.
    EXPECT_EQ (state->getStringAttribute ("wrenPresetName"), "Utility - Telephone FX");
    // One channel digit per band, 121 in all, every one reset to 0.
    EXPECT_EQ (state->getStringAttribute ("bandChannel"), juce::String::repeatedString ("0", 121));
}

// A user file through the tool: globals set, values clamped, "ch" clamped into "bandChannel",
// bands with a bad index skipped.
TEST (Presets, UserPresetFileThroughTheTool)
{
    const auto dir = scratchFolder();
    const auto file = dir.getChildFile ("My Tone.wrenpreset");
    // The file mixes good and bad entries: band 40's gain of 20 and ch of 7 lie above their
    // ranges, and the bands with index 121, index -1 and no index at all are skipped.
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<WrenPreset schema="1" category="User">
  <Global mix="0.3" eqMode="2.0" shelfDip="0.25"/>
  <Band idx="40" gain="20" q="2.5" type="1" ch="7"/>
  <Band idx="2" gain="-3" ch="1"/>
  <Band idx="121" gain="5"/>
  <Band idx="-1" gain="5"/>
  <Band gain="5"/>
</WrenPreset>
)"));
    const auto state = dir.getChildFile ("after.state");

    // No audio is rendered here; --save-state writes the plug-in's state after the preset has been
    // applied.
    const auto run = runTool ({ "--plugin", builtBundle().getFullPathName(), "--preset", file.getFullPathName(),
                                "--save-state", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    // The state XML holds one child per parameter, with id and value attributes.
    auto value = [&] (const char* id) { return xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"); };
    EXPECT_NEAR (value ("mix"), 0.3, 1e-6);
    EXPECT_NEAR (value ("eqMode"), 2.0, 1e-6);
    EXPECT_NEAR (value ("shelfDip"), 0.25, 1e-6);
    // A gain of 20 is clamped to the 12 dB top of the range.
    EXPECT_NEAR (value ("band40"), 12.0, 1e-6);
    EXPECT_NEAR (value ("bandQ40"), 2.5, 1e-6);
    EXPECT_NEAR (value ("bandType40"), 1.0, 1e-6);
    EXPECT_NEAR (value ("band2"), -3.0, 1e-6);
    // Band 0 and band 120 stay at 0 dB, so none of the skipped entries landed on the first or the
    // last band.
    EXPECT_NEAR (value ("band0"), 0.0, 1e-6);
    EXPECT_NEAR (value ("band120"), 0.0, 1e-6);

    auto channels = juce::String::repeatedString ("0", 121);
    // Band 2's ch of 1 is kept, and band 40's ch of 7 is clamped to 2; every other band stays 0.
    channels = channels.replaceSection (2, 1, "1").replaceSection (40, 1, "2");
    EXPECT_EQ (xml->getStringAttribute ("bandChannel"), channels);
    // The preset name is taken from the file name without its extension.
    EXPECT_EQ (xml->getStringAttribute ("wrenPresetName"), "My Tone");
}
