// Program and parameter information the way a host reads it to build its automation lanes,
// generic editor and program list.

#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"

using hosttest::loadBuiltPlugin;

namespace
{

// One row per kind of parameter; every band has the same four as band 0 and band 120.
const char* const kKinds[] = {
    "selectedBand", "active", "mix",   "eqMode",  "vintageConsole", "punchySustain", "shelfDip",  "band0",
    "bandQ0",       "bandType0", "bandSlope0", "band120", "bandQ120", "bandType120", "bandSlope120",
};
} // namespace

// The program list is "Current sound" and then the factory presets. Hosts select the first program
// when they load a session: that changes nothing. Choosing a preset sets its sound, and choosing it
// again (as a host may send the program it saved) does not undo what was changed since.
TEST (HostParameterInfo, TheProgramListIsTheFactoryPresetsAfterOneThatChangesNothing)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    const auto settle = [&] (auto done)
    {
        for (int waited = 0; waited < 2000 && ! done(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    ASSERT_EQ (instance.getNumPrograms(), 20);
    EXPECT_EQ (instance.getProgramName (0), "Current sound");
    EXPECT_EQ (instance.getProgramName (1), "Init");
    EXPECT_EQ (instance.getCurrentProgram(), 0);

    ASSERT_TRUE (plugin->setParameter ("band53", 6.0).wasOk());
    instance.setCurrentProgram (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NEAR (plugin->getParameterRealValue ("band53"), 6.0, 1e-4);

    // "Utility - Telephone FX" cuts below band 55 and shapes band 74.
    const int telephone = [&]
    {
        for (int i = 0; i < instance.getNumPrograms(); ++i)
            if (instance.getProgramName (i) == "Utility - Telephone FX")
                return i;
        return -1;
    }();
    ASSERT_GT (telephone, 0);
    instance.setCurrentProgram (telephone);
    settle ([&] { return std::abs (plugin->getParameterRealValue ("band74") - 3.0) < 1e-3; });
    EXPECT_NEAR (plugin->getParameterRealValue ("band74"), 3.0, 1e-3);
    EXPECT_NEAR (plugin->getParameterRealValue ("band53"), 0.0, 1e-4);

    ASSERT_TRUE (plugin->setParameter ("band74", -2.0).wasOk());
    instance.setCurrentProgram (telephone);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NEAR (plugin->getParameterRealValue ("band74"), -2.0, 1e-3);
}

// No unit labels (the texts carry them) and every parameter automatable. The wrapper declares
// steps only for discrete parameters, and of ours only the on switch is one: hosts draw every other
// lane as continuous and the plug-in snaps what they send (the stress test sends arbitrary values).
TEST (HostParameterInfo, UnitsStepsAndAutomation)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    for (int i = 0; i < ParamIDs::kNumParams; ++i)
    {
        const auto& id = ParameterTable::get()[i].id;
        auto* p = plugin->parameterAt (i);
        EXPECT_EQ (p->getLabel(), "") << id;
        EXPECT_TRUE (p->isAutomatable()) << id;
        const bool toggle = id == ParamIDs::active;
        EXPECT_EQ (p->isDiscrete(), toggle) << id;
        EXPECT_EQ (p->getNumSteps(), toggle ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps()) << id;
    }
}

// Texts typed into a host's field: a value's text read back gives a value with the same text,
// across each range, names of modes, flavours and filter types included.
TEST (HostParameterInfo, ValueTextsReadBackThroughTheHost)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto* id : kKinds)
    {
        juce::String error;
        auto* p = plugin->findParameter (id, error);
        ASSERT_NE (p, nullptr) << error;

        for (const float v : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f, p->getDefaultValue() })
        {
            const auto text = p->getText (v, 64);
            ASSERT_TRUE (text.isNotEmpty()) << id << " at " << v;
            const auto back = p->getValueForText (text);

            EXPECT_EQ (p->getText (back, 64), text) << id << " at " << v;
        }
    }

    // What users type, units and all.
    const struct
    {
        const char* id;
        const char* typed;
        double real;
    } typed[] = {
        { "band53", "-6 dB", -6.0 }, { "bandQ53", "12", 12.0 }, { "bandSlope53", "24 dB/oct", 0.14 },
        { "mix", "35%", 0.35 },       { "selectedBand", "53", 53.0 },
        { "eqMode", "Master Clean", 4.0 }, { "vintageConsole", "air", 2.0 }, { "bandType53", "Low Cut", 4.0 },
    };

    for (const auto& t : typed)
    {
        juce::String error;
        auto* p = plugin->findParameter (t.id, error);
        ASSERT_NE (p, nullptr) << error;
        const auto& entry = *ParameterTable::get().find (t.id);
        EXPECT_NEAR (ParameterTable::toReal (entry, p->getValueForText (t.typed)), t.real, 1e-4) << t.id << " \"" << t.typed << "\"";
    }
}
