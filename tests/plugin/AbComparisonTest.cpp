// The two A/B slots of the processor: what a switch stores and loads, what reaches the host, and
// that the engines play the routing of the slot that is now current.

#include "plugin/LucentWeaverProcessor.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
// Value changes and gesture brackets, by parameter index, as a host sees them.
struct HostLog : juce::AudioProcessorListener
{
    // kind is 'v' for a value change, 'b' for a gesture begin and 'e' for a gesture end.
    struct Event { char kind; int index; };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ 'v', index }); }
    // Non-parameter changes are ignored, so only parameter traffic is checked.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index }); }

    // Empty when every value lies inside its own parameter's gesture and every gesture closes.
    std::string problems() const
    {
        // The count of open gestures per index starts at 0 through map defaulting. For b, v, e on
        // index 3 the count goes 0→1, the value sees 1, and the end brings it back to 0 with no
        // report.
        std::map<int, int> open;
        std::ostringstream out;
        for (const auto& e : events)
        {
            // The post-increment and post-decrement test the count before the event. A second 'b'
            // finds 1, and an 'e' with nothing open finds 0.
            if (e.kind == 'b' && open[e.index]++ > 0) out << "double begin " << e.index << "; ";
            if (e.kind == 'e' && open[e.index]-- <= 0) out << "end without begin " << e.index << "; ";
            if (e.kind == 'v' && open[e.index] <= 0) out << "value outside a gesture " << e.index << "; ";
        }
        // Any count left non-zero is reported, including negative counts from surplus ends.
        for (const auto& [index, n] : open)
            if (n != 0) out << "unbalanced " << index << "; ";
        return out.str();
    }

    // Counts every value event, whether or not it fell inside a gesture.
    int values() const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == 'v';
        return n;
    }
};

std::vector<float> allValues (LucentWeaverProcessor& p)
{
    std::vector<float> v;
    // Normalised 0..1 values in parameter order, so comparing vectors compares each parameter by
    // position.
    for (auto* param : p.getParameters())
        v.push_back (param->getValue());
    return v;
}

// A different value for every parameter, from a seed: the whole tree takes part in a round trip.
void scramble (LucentWeaverProcessor& p, int seed)
{
    // Equal seeds give equal sequences, and seeds 1 and 2 give different ones, which the round
    // trip asserts.
    juce::Random random (seed);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (random.nextFloat());
}

struct Routing
{
    juce::String bypass, channels;
};

// Routing and bypass as a host state brings them: both engines and the tree.
void loadRouting (LucentWeaverProcessor& p, const Routing& r)
{
    // The routing goes in through setStateInformation, the same path a host state takes, rather
    // than by setting engine fields directly.
    auto root = p.apvts.copyState();
    root.setProperty ("bandBypass", r.bypass, nullptr);
    root.setProperty ("bandChannel", r.channels, nullptr);
    juce::MemoryBlock block;
    // If createXml yields nothing, the block stays empty and that empty block is what gets loaded.
    if (auto xml = root.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// One character per band, '0' but where given.
juce::String perBand (std::initializer_list<std::pair<int, char>> marks)
{
    auto text = juce::String::repeatedString ("0", LucentWeaverProcessor::kNumBands);
    for (const auto& [band, c] : marks)
        text = text.replaceSection (band, 1, juce::String::charToString ((juce::juce_wchar) c));
    return text;
}

void expectEnginesFollow (LucentWeaverProcessor& p, const Routing& r)
{
    for (auto* engine : { &p.audioEngine, &p.displayEngine })
        for (int band = 0; band < LucentWeaverProcessor::kNumBands; ++band)
        {
            // Each band's channel is its digit clamped to 0..2, and 0 past the end of the string.
            // With "2100012", band 0 expects 2 and bands 7 onward expect 0.
            const int ch = band < r.channels.length() ? juce::jlimit (0, 2, (int) (r.channels[band] - '0')) : 0;
            // Only '1' means bypassed, and bands past the end of the bypass string count as not
            // bypassed.
            const bool off = band < r.bypass.length() && r.bypass[band] == '1';
            ASSERT_EQ (engine->getBandChannel (band), ch) << "band " << band;
            ASSERT_EQ (engine->isBandBypassed (band), off) << "band " << band;
        }
}

class AbFixture : public ::testing::Test
{
protected:
    LucentWeaverProcessor p;
    AbComparison& ab = p.abComparison;

    void set (const char* id, float real)
    {
        auto* param = p.apvts.getParameter (id);
        // setValueNotifyingHost sends the change on to any attached listener, HostLog included.
        param->setValueNotifyingHost (param->convertTo0to1 (real));
    }
    float real (const char* id)
    {
        auto* param = p.apvts.getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    }
};
} // namespace

TEST_F (AbFixture, FirstVisitOfAnEmptySlotKeepsTheSoundAndStoresTheOneLeft)
{
    set ("band40", 5.0f);
    const auto before = allValues (p);

    // The first visit to an empty slot returns true and leaves every value as it was. Only the
    // slot being left, slot 0, gets stored.
    EXPECT_TRUE (ab.select (1));
    EXPECT_EQ (ab.getCurrentSlot(), 1);
    EXPECT_EQ (allValues (p), before);
    ASSERT_TRUE (ab.isStored (0));
    EXPECT_FALSE (ab.isStored (1));
    // The stored slot keeps band40 in real units (5), not normalised.
    EXPECT_EQ ((float) ab.getSlot (0).getChildWithProperty ("id", "band40").getProperty ("value"), 5.0f);
}

TEST_F (AbFixture, RoundTripRestoresEveryParameterAndRoutingExactly)
{
    // Both strings are shorter than the band count, so the defaulting past the end is also
    // covered.
    const Routing routingA { "0110", "2100012" }, routingB { "1", juce::String::repeatedString ("1", 121) };

    scramble (p, 1);
    loadRouting (p, routingA);
    const auto soundA = allValues (p);

    ab.select (1);
    scramble (p, 2);
    loadRouting (p, routingB);
    const auto soundB = allValues (p);
    // Guards against the two sounds being equal, which would make the later equalities prove
    // nothing.
    ASSERT_NE (soundA, soundB);

    ab.select (0);
    EXPECT_EQ (allValues (p), soundA);
    expectEnginesFollow (p, routingA);
    EXPECT_EQ (p.apvts.state.getProperty ("bandChannel").toString(), routingA.channels);

    ab.select (1);
    EXPECT_EQ (allValues (p), soundB);
    expectEnginesFollow (p, routingB);
}

TEST_F (AbFixture, CopyFillsTheOtherSlotWithTheSoundOfThatMoment)
{
    set ("band30", 3.0f);
    // The copy leaves the current slot at 0. Slot 1 takes band30 = 3, and that value survives the
    // later edit to -7.
    ab.copyToOtherSlot();
    EXPECT_EQ (ab.getCurrentSlot(), 0);
    EXPECT_EQ (real ("band30"), 3.0f);

    set ("band30", -7.0f);
    ab.select (1);
    EXPECT_EQ (real ("band30"), 3.0f);
    ab.select (0);
    // Slot 0 was stored with -7 when it was left, not with 3.
    EXPECT_EQ (real ("band30"), -7.0f);
}

TEST_F (AbFixture, SelectingTheCurrentOrAnInvalidSlotChangesNothing)
{
    set ("band10", 2.0f);
    // 0 is already current, while -1 and 2 are out of range. All three return false, store nothing
    // and leave the slot where it is.
    for (const int slot : { 0, -1, 2 })
    {
        EXPECT_FALSE (ab.select (slot)) << slot;
        EXPECT_FALSE (ab.isStored (0));
        EXPECT_EQ (ab.getCurrentSlot(), 0);
    }
    EXPECT_EQ (real ("band10"), 2.0f);
}

TEST_F (AbFixture, HoverHelpStaysAsItWasWhileEverythingElseOnTheRootTravels)
{
    struct Case { const char* name; juce::var helpOnA; juce::var helpOnB; };
    // A void var stands for the helpMode property being absent from the root.
    const Case cases[] = { { "set on both", 1, 0 }, { "absent on B", 1, juce::var() }, { "absent on A", juce::var(), 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LucentWeaverProcessor q;
        auto& root = q.apvts.state;
        auto put = [&root] (const juce::var& help)
        {
            if (help.isVoid()) root.removeProperty ("helpMode", nullptr);
            else root.setProperty ("helpMode", help, nullptr);
        };

        put (c.helpOnA);
        root.setProperty ("wrenPresetName", "On A", nullptr);
        q.abComparison.select (1);
        put (c.helpOnB);
        root.setProperty ("wrenPresetName", "On B", nullptr);
        q.abComparison.select (0);

        EXPECT_EQ (root.getProperty ("wrenPresetName").toString(), "On A");
        EXPECT_EQ (root.hasProperty ("helpMode"), ! c.helpOnB.isVoid());
        // After returning to A, wrenPresetName comes from A, but helpMode stays as it was on B,
        // including absent.
        EXPECT_EQ (root.getProperty ("helpMode"), c.helpOnB);
    }
}

TEST_F (AbFixture, HostSeesEachMovedParameterInsideAGesture)
{
    set ("band20", 4.0f);
    set ("eqMode", 2.0f);
    ab.select (1);
    set ("band20", -4.0f);
    set ("bandQ20", 9.0f);

    HostLog log;
    p.addListener (&log);
    ab.select (0);
    p.removeListener (&log);

    EXPECT_EQ (log.problems(), "");
    // eqMode was 2 before slot 1 was first visited, so it matches in both slots. Only band20
    // (-4→4) and bandQ20 differ, giving exactly two value events.
    EXPECT_EQ (log.values(), 2); // band20 and bandQ20 moved; nothing else did
    EXPECT_EQ (real ("band20"), 4.0f);
    EXPECT_EQ (real ("eqMode"), 2.0f);
}

// What is heard after a switch is what a session saved then restores: the instance that switched
// and a fresh one loaded from its saved state render the same samples.
TEST (AbHeard, StateSavedAfterASwitchRestoresWhatWasHeard)
{
    PreparedProcessor switched;
    auto& p = *switched.processor;

    // Bells below the matched-design range and a shelf: deterministic designs.
    switched.set ("band30", 9.0f);
    switched.set ("band50", -8.0f);
    switched.set ("bandType60", 1.0f);
    switched.set ("band60", 6.0f);
    // On A: channel 2 for bands 30 and 60, channel 1 for band 50, and no band bypassed.
    loadRouting (p, { "", perBand ({ { 30, '2' }, { 50, '1' }, { 60, '2' } }) });

    p.abComparison.select (1);
    // On B: band 50 bypassed and every channel back to 0.
    loadRouting (p, { perBand ({ { 50, '1' } }), "" });
    switched.set ("band30", -3.0f);
    p.abComparison.select (0);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    PreparedProcessor restored;
    restored.processor->setStateInformation (saved.getData(), (int) saved.getSize());

    // Both start from rest with the same settings, as after a transport restart.
    for (auto* q : { &switched, &restored })
        q->processor->prepareToPlay (48000.0, 512);

    juce::Random random (7);
    for (int block = 0; block < 16; ++block)
    {
        juce::AudioBuffer<float> a (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                a.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        // Both instances get the same random stereo block, and each sample must match exactly, not
        // within a tolerance.
        auto b = a;
        switched.process (a);
        restored.process (b);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;
    }
}
