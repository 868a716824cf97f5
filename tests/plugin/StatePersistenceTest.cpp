/*
 * Checks the processor's saved state: the binary-wrapped single-line XML layout, a round trip of
 * every parameter and editor property, malformed blocks that must leave parameters as they were,
 * and how a load treats an overlong length, root case, missing, repeated, out-of-range and
 * non-finite values, band bypass and channel attributes, and the active toggle. stateOf and wrap
 * build blocks, realValue reads a parameter in the units PreparedProcessor::set takes, and
 * StateFixture gives each test a processor prepared as a host would.
 */
#include <gtest/gtest.h>

#include "tests/plugin/ProcessorTestUtils.h"

namespace
{
juce::MemoryBlock stateOf (LucentWeaverProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Builds a block in the saved layout: magic, 4-byte length, UTF-8 text, one zero byte. A negative
// lengthField writes the text's true length; any other value is written as given, so a test can
// claim 0 or more bytes than there are.
juce::MemoryBlock wrap (const juce::String& xml, int lengthField = -1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    const auto utf8 = xml.toRawUTF8();
    const auto n = (int) xml.getNumBytesAsUTF8();
    out.writeInt (lengthField >= 0 ? lengthField : n);
    out.write (utf8, (size_t) n);
    // Counted by neither header field, so a block is always 9 bytes longer than its text.
    out.writeByte (0);
    out.flush();
    return block;
}

float realValue (LucentWeaverProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

struct StateFixture : ::testing::Test
{
    PreparedProcessor host;
    // Declared after host, so host's processor exists when this reference binds to it.
    LucentWeaverProcessor& p = *host.processor;

    void load (const juce::MemoryBlock& block) { p.setStateInformation (block.getData(), (int) block.getSize()); }
};
} // namespace

TEST_F (StateFixture, BlockIsSingleLineXmlInsideTheBinaryWrapper)
{
    const auto block = stateOf (p);
    // 8 header bytes and the terminator, so anything more means some text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length covers the text only: total size less 8 header bytes and the terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    // Declaration and root are joined by a space, not a line break, as the single-line check below
    // needs.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST_F (StateFixture, RoundTripRestoresEveryParameterAndTheEditorProperties)
{
    juce::Random rng (42);
    for (auto* param : p.getParameters())
    {
        // Values a host can really hold: snapped to each parameter's grid.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        // A random normalised value sent to the real range and back lands on the parameter's grid,
        // so the exact comparison after reload is fair.
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (rng.nextFloat())));
    }
    // Tree properties of three types (bool, double, string) must survive beside the parameters.
    const std::pair<const char*, juce::var> props[] = {
        { "helpMode", true }, { "guiScale", 1.5 }, { "velaOverlay", true },
        { "wrenPresetName", "Vocal - Male Lead" }, { "bandViewStyle", false },
    };
    for (const auto& [name, value] : props)
        p.apvts.state.setProperty (name, value, nullptr);

    const auto saved = stateOf (p);
    PreparedProcessor other;
    // A second prepared processor, so nothing can pass by being left over in p.
    other.processor->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto& a = p.getParameters();
    const auto& b = other.processor->getParameters();
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ (a[i]->getValue(), b[i]->getValue()) << i;
    for (const auto& [name, value] : props)
        EXPECT_EQ (other.processor->apvts.state.getProperty (name), value) << name;
}

TEST_F (StateFixture, MalformedBlocksChangeNothing)
{
    // Moved off its default, so any case that wrongly loads shows as band5 leaving 7.
    host.set ("band5", 7.0f);
    const auto good = stateOf (p);
    const auto* bytes = static_cast<const char*> (good.getData());

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    // 8 bytes is a header with no text; 4 bytes is the magic alone.
    cases.push_back ({ "8 bytes", juce::MemoryBlock (bytes, 8) });
    cases.push_back ({ "4 bytes", juce::MemoryBlock (bytes, 4) });
    juce::MemoryBlock badMagic (good);
    static_cast<char*> (badMagic.getData())[0] = 'X';
    cases.push_back ({ "wrong magic", badMagic });
    // The document is whole, but a length of 0 claims none of it, so nothing may load.
    cases.push_back ({ "length 0", wrap ("<PARAMETERS><PARAM id=\"band5\" value=\"1\"/></PARAMETERS>", 0) });
    cases.push_back ({ "broken xml", wrap ("<PARAMETERS><PARAM id=\"band5\" value=") });
    cases.push_back ({ "wrong root", wrap ("<PRESET><PARAM id=\"band5\" value=\"1\"/></PRESET>") });
    cases.push_back ({ "not xml", wrap ("hello") });
    // The exact start of a real save, cut where JUCE's parser would return a root as if it were
    // complete.
    cases.push_back ({ "cut inside the root tag", wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS") });
    cases.push_back ({ "cut after a child", wrap ("<PARAMETERS><PARAM id=\"band1\" value=\"2\"/><PARAM id=") });
    cases.push_back ({ "root never closed", wrap ("<PARAMETERS><PARAM id=\"band1\" value=\"2\"/>") });

    for (const auto& [name, block] : cases)
    {
        load (block);
        EXPECT_FLOAT_EQ (realValue (p, "band5"), 7.0f) << name;
    }
    // A null block of size zero must be ignored too.
    p.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (realValue (p, "band5"), 7.0f);
}

TEST_F (StateFixture, LengthPastTheEndIsCutAndLowerCaseRootLoads)
{
    // A length of 100000 runs far past the block; the load keeps to the bytes there, accepts the
    // lower-case root and stores the tree under PARAMETERS.
    load (wrap ("<parameters><PARAM id=\"band5\" value=\"-4\"/></parameters>", 100000));
    EXPECT_FLOAT_EQ (realValue (p, "band5"), -4.0f);
    EXPECT_EQ (p.apvts.state.getType().toString(), "PARAMETERS");
}

TEST_F (StateFixture, MissingParamChildrenTakeDefaults)
{
    // All four band-9 parameters move off their defaults first, so the load must reset them, not
    // leave them.
    host.set ("band9", 5.0f);
    host.set ("bandQ9", 2.0f);
    host.set ("bandType9", 3.0f);
    host.set ("bandSlope9", 0.5f);
    load (wrap ("<PARAMETERS><PARAM id=\"band1\" value=\"3\"/></PARAMETERS>"));
    EXPECT_FLOAT_EQ (realValue (p, "band1"), 3.0f);
    EXPECT_FLOAT_EQ (realValue (p, "band9"), 0.0f);
    // bandQ's default is not zero, so it is matched with a tolerance.
    EXPECT_NEAR (realValue (p, "bandQ9"), 4.318f, 1.0e-3f);
    EXPECT_FLOAT_EQ (realValue (p, "bandType9"), 0.0f);
    EXPECT_FLOAT_EQ (realValue (p, "bandSlope9"), 0.0f);

    // The next save writes a value for every parameter again.
    const auto saved = stateOf (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
        ++params;
    }
    // A fixed count: adding or removing a parameter changes it.
    EXPECT_EQ (params, 491);
}

// A block may name a parameter twice, or in an element of another tag: what plays, what the
// tree holds and what the next save writes must agree.
TEST_F (StateFixture, ParameterNamedTwiceSavesWhatPlays)
{
    // band3 is named under PARAM and under OTHER; which wins is left open, only that playback,
    // tree and save agree. band4's 40 is above its range, and BAND5 differs in case, so band5
    // falls to its default.
    load (wrap ("<PARAMETERS><PARAM id=\"band3\" value=\"2\"/><OTHER id=\"band3\" value=\"5\"/>"
                "<PARAM id=\"band4\" value=\"40\"/><PARAM id=\"BAND5\" value=\"3\"/></PARAMETERS>"));
    const float playing = realValue (p, "band3");
    EXPECT_FLOAT_EQ (realValue (p, "band4"), 12.0f); // clamped, and written back clamped
    EXPECT_FLOAT_EQ (realValue (p, "band5"), 0.0f);  // IDs are case-sensitive

    const auto saved = stateOf (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    int named = 0;
    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        if (id == "band3")
        {
            ++named;
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), playing);
        }
        if (id == "band4")
        {
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), 12.0f);
        }
    }
    // The save still carries both elements named band3, and each holds the value that plays.
    EXPECT_EQ (named, 2);

    PreparedProcessor other;
    other.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    // Reloading into a fresh processor brings back the playing value, not the other one.
    EXPECT_FLOAT_EQ (realValue (*other.processor, "band3"), playing);
}

TEST_F (StateFixture, BandBypassAndChannelReachBothEngines)
{
    // Both attributes are read one character per band: in bandBypass a '1' bypasses; in
    // bandChannel a digit clamps to 0..2, so '2' and '9' give 2 and '/' gives 0. Band 3 lies past
    // both strings and keeps the defaults, and 2 bands end up routed.
    load (wrap ("<PARAMETERS bandBypass=\"101\" bandChannel=\"29/\"/>"));
    // The audio and display engines must each receive the same settings.
    for (auto* engine : { &p.audioEngine, &p.displayEngine })
    {
        EXPECT_TRUE (engine->isBandBypassed (0));
        EXPECT_FALSE (engine->isBandBypassed (1));
        EXPECT_TRUE (engine->isBandBypassed (2));
        EXPECT_FALSE (engine->isBandBypassed (3));
        EXPECT_EQ (engine->getBandChannel (0), 2);
        EXPECT_EQ (engine->getBandChannel (1), 2); // '9' clamps to 2
        EXPECT_EQ (engine->getBandChannel (2), 0); // below '0' gives 0
        EXPECT_EQ (engine->getBandChannel (3), 0);
        EXPECT_EQ (engine->getRoutedBandCount(), 2);
    }

    // A later state without the attributes clears them all again.
    load (wrap ("<PARAMETERS/>"));
    for (auto* engine : { &p.audioEngine, &p.displayEngine })
    {
        EXPECT_FALSE (engine->isBandBypassed (0));
        EXPECT_EQ (engine->getBandChannel (0), 0);
        EXPECT_EQ (engine->getRoutedBandCount(), 0);
    }
}

TEST_F (StateFixture, NonFiniteStoredValuesFallBackToDefaults)
{
    // Set first, so a NaN that were skipped would leave 5 where the default 0 is expected.
    host.set ("band4", 5.0f);
    load (wrap ("<PARAMETERS><PARAM id=\"band4\" value=\"nan\"/><PARAM id=\"bandQ4\" value=\"inf\"/>"
                "<PARAM id=\"band6\" value=\"2\"/><OTHER id=\"bandSlope4\" value=\"nan\"/></PARAMETERS>"));
    // A NaN under a non-PARAM element is also replaced by the default.
    EXPECT_FLOAT_EQ (realValue (p, "bandSlope4"), 0.0f);
    EXPECT_FLOAT_EQ (realValue (p, "band4"), 0.0f);
    EXPECT_NEAR (realValue (p, "bandQ4"), 4.318f, 1.0e-3f);
    // A sound value beside the bad ones still loads: one bad value does not reject the block.
    EXPECT_FLOAT_EQ (realValue (p, "band6"), 2.0f);
}

// A host may write any normalised value to the "active" toggle (a validator writes random ones,
// then restores the state it saved before). The toggle keeps only 0 or 1, so what it reports,
// what a save stores and what a load restores always agree.
TEST_F (StateFixture, ToggleHoldsOnlyZeroOrOneAndComesBackFromState)
{
    auto* active = p.apvts.getParameter ("active");
    // Saved while active is at its default, which every reload below must bring back as 1.
    const auto saved = stateOf (p);
    for (float written : { 0.55f, 0.3f, 0.999f, 0.0f, 0.5f })
    {
        // 0.5 and above become on, anything lower becomes off.
        active->setValueNotifyingHost (written);
        EXPECT_EQ (active->getValue(), written >= 0.5f ? 1.0f : 0.0f) << written;
        load (saved);
        EXPECT_EQ (active->getValue(), 1.0f) << written;
    }

    // Hosts still see a plain on/off switch.
    EXPECT_TRUE (active->isBoolean());
    EXPECT_EQ (active->getNumSteps(), 2);
    // Text for in-between values follows the same 0.5 threshold.
    EXPECT_EQ (active->getText (0.2f, 16), "Off");
    EXPECT_EQ (active->getText (0.7f, 16), "On");
    // Text is read without regard to case, and words and digits both count.
    const std::pair<const char*, float> texts[] = { { "On", 1.0f }, { "no", 0.0f }, { "TRUE", 1.0f }, { "0", 0.0f }, { "1", 1.0f } };
    for (const auto& [text, value] : texts)
        EXPECT_EQ (active->getValueForText (text), value) << text;
}
