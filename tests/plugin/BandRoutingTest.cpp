// Band routing goes through the one write path like any setting: into the state and both engines
// at once, one step of the history that undo and redo put back, carried by A/B and by presets;
// a match leaves it as it is.

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/RoutingState.h"
#include "plugin/match/MatchSound.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
using Routing = EngineSync::Routing;

void route (LucentWeaverProcessor& p, int band, int channel)
{
    auto routing = p.settings.routing();
    routing.channel[(size_t) band] = (std::uint8_t) channel;
    p.settings.setRouting (routing);
}

// Both engines play what the state holds, band for band, and `band` plays on `channel`.
void expectAgreement (LucentWeaverProcessor& p, int band, int channel, const char* when)
{
    SCOPED_TRACE (when);
    const auto state = RoutingState::read (p.apvts.state);
    EXPECT_EQ (state.channel[(size_t) band], channel);
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        ASSERT_EQ (p.audioEngine.getBandChannel (b), state.channel[(size_t) b]) << "band " << b;
        ASSERT_EQ (p.displayEngine.getBandChannel (b), state.channel[(size_t) b]) << "band " << b;
        ASSERT_EQ (p.audioEngine.isBandBypassed (b), state.bypass[(size_t) b]) << "band " << b;
        ASSERT_EQ (p.displayEngine.isBandBypassed (b), state.bypass[(size_t) b]) << "band " << b;
    }
}

void select (LucentWeaverProcessor& p, int slot)
{
    // As the A/B switch does it: one step of the history.
    const EditHistory::Action action (p.settings.history());
    p.abComparison.select (slot);
}
} // namespace

TEST (BandRouting, ThroughTheWritePathUndoAbAndPresetsTheEnginesFollowTheState)
{
    LucentWeaverProcessor p;
    auto& history = p.settings.history();
    constexpr int band = 40;

    route (p, band, Routing::MidOnly);
    expectAgreement (p, band, Routing::MidOnly, "routed to mid");
    EXPECT_EQ (history.numSteps(), 1u);

    ASSERT_TRUE (history.undo());
    expectAgreement (p, band, Routing::Both, "undone");
    ASSERT_TRUE (history.redo());
    expectAgreement (p, band, Routing::MidOnly, "redone");

    // Slot B starts as a copy; routed to the side there, each switch brings the slot's routing.
    select (p, 1);
    expectAgreement (p, band, Routing::MidOnly, "B, a copy of A");
    route (p, band, Routing::SideOnly);
    select (p, 0);
    expectAgreement (p, band, Routing::MidOnly, "back to A");
    select (p, 1);
    expectAgreement (p, band, Routing::SideOnly, "to B again");
    ASSERT_TRUE (history.undo());
    expectAgreement (p, band, Routing::MidOnly, "the switch to B undone");

    // A match sets the bands and leaves the routing as it is.
    MatchFit::Result fit;
    fit.gains.fill (1.5f);
    {
        const EditHistory::Action action (history);
        p.settings.applySound (MatchSound::fromFit (fit));
    }
    expectAgreement (p, band, Routing::MidOnly, "a match applied");
    EXPECT_FLOAT_EQ (p.settings.bandValue (ParamIDs::BandGain, band), 1.5f);

    // A preset is a whole sound: the bands it routes take its channels, every other one both.
    const auto preset = juce::parseXML (R"(<WrenPreset name="Routed"><Band idx="7" gain="2" ch="1"/></WrenPreset>)");
    ASSERT_NE (preset, nullptr);
    PresetManager presets (p, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vela-routing-test"));
    {
        const EditHistory::Action action (history);
        presets.applyXml (*preset);
    }
    expectAgreement (p, band, Routing::Both, "a preset loaded");
    expectAgreement (p, 7, Routing::SideOnly, "a preset loaded");
    ASSERT_TRUE (history.undo());
    expectAgreement (p, band, Routing::MidOnly, "the preset undone");
    expectAgreement (p, 7, Routing::Both, "the preset undone");
}

// The state says what is routed and bypassed, and no more: a state that never bypassed a band
// saves no bypass text, and undo takes a bypass back.
TEST (BandRouting, TheStateSavesOnlyWhatItHolds)
{
    LucentWeaverProcessor p;
    route (p, 3, Routing::SideOnly);
    EXPECT_FALSE (p.apvts.state.hasProperty ("bandBypass"));
    EXPECT_EQ (p.apvts.state.getProperty ("bandChannel").toString(), "0001" + juce::String::repeatedString ("0", 117));

    auto routing = p.settings.routing();
    routing.bypass[9] = true;
    p.settings.setRouting (routing);
    EXPECT_EQ (p.apvts.state.getProperty ("bandBypass").toString(), juce::String::repeatedString ("0", 9) + "1" + juce::String::repeatedString ("0", 111));
    EXPECT_TRUE (p.audioEngine.isBandBypassed (9));
    ASSERT_TRUE (p.settings.history().undo());
    EXPECT_FALSE (p.audioEngine.isBandBypassed (9));
    EXPECT_EQ (p.audioEngine.getBandChannel (3), Routing::SideOnly);
}
