// The plug-in's state block through a VST3 host: saved from one instance, loaded into another.

#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"

#include <cstring>

using hosttest::loadBuiltPlugin;

namespace
{
const std::pair<const char*, double> kSettings[] = {
    { "band53", 6.0 },        { "bandQ53", 12.0 }, { "bandType53", 3.0 }, { "bandSlope53", 0.5 },
    { "band0", -12.0 },       { "bandQ120", 0.5 }, { "bandType120", 7.0 }, { "eqMode", 4.0 },
    { "vintageConsole", 2.0 }, { "mix", 0.25 },    { "shelfDip", 0.1 },   { "punchySustain", 0.9 },
    { "selectedBand", 53.0 }, { "active", 0.0 },
};

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

TEST (StateRoundTrip, BlockIsTheXmlInBinaryParameterTree)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameter ("band53", 6.0).wasOk());

    const auto block = plugin->getPluginState();
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 0x21324356u); // "VC2!"
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4), block.getSize() - 9);
    EXPECT_EQ (block[block.getSize() - 1], 0);

    auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumChildElements(), ParamIDs::kNumParams);

    auto* band53 = xml->getChildByAttribute ("id", "band53");
    ASSERT_NE (band53, nullptr);
    EXPECT_DOUBLE_EQ (band53->getDoubleAttribute ("value"), 6.0);
}

TEST (StateRoundTrip, NewInstanceTakesEveryParameterFromTheBlock)
{
    auto source = loadBuiltPlugin();
    ASSERT_NE (source, nullptr);

    for (const auto& [id, value] : kSettings)
        ASSERT_TRUE (source->setParameter (id, value).wasOk()) << id;

    const auto block = source->getPluginState();

    auto target = loadBuiltPlugin();
    ASSERT_NE (target, nullptr);
    target->setPluginState (block);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
        EXPECT_FLOAT_EQ (target->parameterAt (i)->getValue(), source->parameterAt (i)->getValue()) << "index " << i;

    for (const auto& [id, value] : kSettings)
        EXPECT_NEAR (target->getParameterRealValue (id), value, 1e-4) << id;

    // And saved again, the same tree comes out.
    auto again = xmlOf (target->getPluginState());
    auto original = xmlOf (block);
    ASSERT_NE (again, nullptr);
    ASSERT_NE (original, nullptr);
    EXPECT_TRUE (again->isEquivalentTo (original.get(), false));
}

// The editor properties and per-band attributes on the root survive a save and load.
TEST (StateRoundTrip, RootAttributesSurvive)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    auto xml = xmlOf (plugin->getPluginState());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("guiScale", 1.5);
    xml->setAttribute ("wrenPresetName", "Mud & Air");
    xml->setAttribute ("bandChannel", "21");
    xml->setAttribute ("bandViewStyle", 0);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);

    auto target = loadBuiltPlugin();
    ASSERT_NE (target, nullptr);
    target->setPluginState (edited);

    auto back = xmlOf (target->getPluginState());
    ASSERT_NE (back, nullptr);
    EXPECT_DOUBLE_EQ (back->getDoubleAttribute ("guiScale"), 1.5);
    EXPECT_EQ (back->getStringAttribute ("wrenPresetName"), "Mud & Air");
    EXPECT_EQ (back->getStringAttribute ("bandChannel"), "21");
    EXPECT_EQ (back->getIntAttribute ("bandViewStyle", 1), 0);
}

// Malformed blocks leave the instance as it was and never bring it down.
TEST (StateRoundTrip, MalformedBlocksChangeNothing)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock zeroLength;
    zeroLength.append ("VC2!\0\0\0\0\0", 9);

    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHINGELSE"), wrongRoot);

    juce::MemoryBlock wrongMagic (wrongRoot);
    static_cast<char*> (wrongMagic.getData())[0] = 'W';

    const std::pair<const char*, const juce::MemoryBlock*> blocks[] = {
        { "zero length", &zeroLength }, { "wrong root", &wrongRoot }, { "wrong magic", &wrongMagic },
    };

    for (const auto& [what, block] : blocks)
    {
        ASSERT_TRUE (plugin->setParameter ("band53", 6.0).wasOk());
        plugin->setPluginState (*block);
        EXPECT_NEAR (plugin->getParameterRealValue ("band53"), 6.0, 1e-4) << what;
    }
}

// A block cut short inside the root's start tag (its length field still the original, so it is
// cut to the block) must be ignored like any unparsable text. JUCE's parser accepts such a text
// as an empty root, which would reset every parameter; off until the plug-in rejects it.
TEST (StateRoundTrip, BlockCutInsideTheRootTagChangesNothing)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameter ("band53", 6.0).wasOk());

    auto full = plugin->getPluginState();
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (full.getData()) + 8, (int) full.getSize() - 9);
    const auto cut = 8 + text.indexOf ("<PARAMETERS") + (int) std::strlen ("<PARAMETERS");
    juce::MemoryBlock truncated (full.getData(), (size_t) cut);

    plugin->setPluginState (truncated);
    EXPECT_NEAR (plugin->getParameterRealValue ("band53"), 6.0, 1e-4);
}
