// State as hosts hand it over: restored on a fresh instance before or after it is prepared, and
// blocks written by another version (parameters missing, or ones we do not know).

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"

using hosttest::loadBuiltPlugin;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

const std::pair<const char*, double> kSettings[] = {
    { "eqMode", 5.0 },        { "vintageConsole", 1.0 }, { "mix", 0.7 },        { "shelfDip", 0.2 },
    { "bandType20", 1.0 },    { "band20", 5.0 },         { "bandType60", 5.0 }, { "bandQ60", 3.0 },
    { "bandType110", 3.0 },   { "bandSlope110", 0.4 },   { "band110", -2.0 },   { "bandType8", 4.0 },
};

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

juce::AudioBuffer<float> play (HostedPlugin& plugin, const juce::AudioBuffer<float>& input)
{
    auto audio = input;
    hostaudio::processInBlocks (plugin, audio, { kBlock });
    return audio;
}

void expectSameParameters (const HostedPlugin& a, const HostedPlugin& b)
{
    for (int i = 0; i < ParamIDs::kNumParams; ++i)
        EXPECT_FLOAT_EQ (a.parameterAt (i)->getValue(), b.parameterAt (i)->getValue()) << ParameterTable::get()[i].id;
}
} // namespace

// A project reopens with the state given before prepareToPlay (most hosts) or after it (hosts
// that restore into a running graph). Before: the instance sounds exactly like the one that saved
// it. After: it takes the same parameters and, once its 20 ms parameter ramps and the filters'
// memory have settled, the same sound; the routing carried on the root applies either way.
TEST (HostState, RestoredBeforeOrAfterPrepareSoundsLikeTheSavedInstance)
{
    auto source = loadBuiltPlugin();
    ASSERT_NE (source, nullptr);

    for (const auto& [id, value] : kSettings)
        ASSERT_TRUE (source->setParameter (id, value).wasOk()) << id;

    // Band 60 (the notch) on the side channel only: audible as a left/right difference.
    auto xml = xmlOf (source->getPluginState());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("bandChannel", juce::String::repeatedString ("0", 60) + "2");
    source->setPluginState (blockOf (*xml));
    const auto state = source->getPluginState();

    const auto input = hostaudio::noise (2, 48000, 21);
    ASSERT_TRUE (source->prepareToRender (kRate, kBlock, 2).wasOk());
    const auto expected = play (*source, input);
    ASSERT_EQ (hostaudio::firstBadSample (expected), "");

    auto before = loadBuiltPlugin();
    ASSERT_NE (before, nullptr);
    before->setPluginState (state);
    ASSERT_TRUE (before->prepareToRender (kRate, kBlock, 2).wasOk());
    expectSameParameters (*source, *before);
    EXPECT_EQ (hostaudio::maxDifference (play (*before, input), expected), 0.0f);

    auto after = loadBuiltPlugin();
    ASSERT_NE (after, nullptr);
    ASSERT_TRUE (after->prepareToRender (kRate, kBlock, 2).wasOk());
    after->setPluginState (state);
    expectSameParameters (*source, *after);
    EXPECT_EQ (after->reportedLatency(), source->reportedLatency());
    const auto settled = play (*after, input);
    EXPECT_LT (hostaudio::maxDifference (settled, expected, 24000), 1.0e-4f);

    // Without the routing the notch would act on both sides alike.
    auto unrouted = loadBuiltPlugin();
    ASSERT_NE (unrouted, nullptr);
    xml->removeAttribute ("bandChannel");
    unrouted->setPluginState (blockOf (*xml));
    ASSERT_TRUE (unrouted->prepareToRender (kRate, kBlock, 2).wasOk());
    EXPECT_GT (hostaudio::maxDifference (play (*unrouted, input), expected, 24000), 1.0e-3f);
}

// A block from an older or newer version: parameters it lacks take their defaults (not whatever
// the instance had before), parameters and elements we do not know are ignored for sound but kept
// and saved again, and everything else loads as stored.
TEST (HostState, BlockWithMissingOrUnknownParameters)
{
    auto source = loadBuiltPlugin();
    ASSERT_NE (source, nullptr);
    for (const auto& [id, value] : kSettings)
        ASSERT_TRUE (source->setParameter (id, value).wasOk()) << id;

    auto xml = xmlOf (source->getPluginState());
    ASSERT_NE (xml, nullptr);

    const char* missing[] = { "mix", "band20", "bandQ60", "bandType110", "bandSlope110" };
    for (const auto* id : missing)
    {
        auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        xml->removeChildElement (child, true);
    }

    auto* unknownParam = xml->createNewChildElement ("PARAM");
    unknownParam->setAttribute ("id", "band121");
    unknownParam->setAttribute ("value", 7.0);
    auto* futureParam = xml->createNewChildElement ("PARAM");
    futureParam->setAttribute ("id", "tapeDrive");
    futureParam->setAttribute ("value", 0.3);
    xml->createNewChildElement ("MIDI_LEARN")->setAttribute ("cc", 74);
    xml->setAttribute ("futureSetting", "kept");

    auto target = loadBuiltPlugin();
    ASSERT_NE (target, nullptr);
    // Non-default values beforehand, so a kept old value cannot pass for a default.
    for (const auto* id : missing)
        ASSERT_TRUE (target->setParameter (id, ParameterTable::get().find (id)->end).wasOk()) << id;

    target->setPluginState (blockOf (*xml));

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto& entry = ParameterTable::get()[i];
        const bool isMissing = std::any_of (std::begin (missing), std::end (missing), [&] (auto* id) { return entry.id == id; });
        if (isMissing)
            EXPECT_EQ (target->parameterAt (i)->getValue(), target->parameterAt (i)->getDefaultValue()) << entry.id << " (missing)";
        else // what the host set, through the plug-in's real value and back
            EXPECT_FLOAT_EQ (target->parameterAt (i)->getValue(), source->parameterAt (i)->getValue()) << entry.id;
    }

    auto saved = xmlOf (target->getPluginState());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("futureSetting"), "kept");
    EXPECT_NE (saved->getChildByName ("MIDI_LEARN"), nullptr);
    EXPECT_NE (saved->getChildByAttribute ("id", "tapeDrive"), nullptr);
    for (const auto* id : missing)
        EXPECT_NE (saved->getChildByAttribute ("id", id), nullptr) << id << " is saved again once it has a value";

    // And it plays: nothing unknown reached the audio.
    ASSERT_TRUE (target->prepareToRender (kRate, kBlock, 2).wasOk());
    EXPECT_EQ (hostaudio::firstBadSample (play (*target, hostaudio::noise (2, 8192, 4))), "");
}

// Hosts may write any value to the on switch, a two-step parameter (automation curves do). The
// plug-in holds it as 0 or 1, so a save and restore brings back the same on/off state the host
// left, whatever it wrote. (The host's own cached reading of an in-between value is its own:
// JUCE 7's VST3 wrapper does not echo the snapped value back to it.)
TEST (HostState, OnSwitchComesBackOnOrOffAsTheHostLeftIt)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* active = plugin->parameterAt (1);
    ASSERT_EQ (ParameterTable::get()[1].id, ParamIDs::active);

    for (const auto& [saved, changedTo] : { std::pair { 0.6f, 0.2f }, std::pair { 1.0f, 0.9f } })
    {
        active->setValueNotifyingHost (saved);
        const float before = active->getValue();
        const auto state = plugin->getPluginState();
        active->setValueNotifyingHost (changedTo);
        plugin->setPluginState (state);
        EXPECT_EQ (active->getValue() >= 0.5f, before >= 0.5f) << "saved at " << saved << ", changed to " << changedTo;
        EXPECT_TRUE (active->getValue() == 0.0f || active->getValue() == 1.0f) << "after restore: " << active->getValue();
    }
}
