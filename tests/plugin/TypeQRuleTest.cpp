// A band made a shelf, a cut or a pass without a Q takes the type menu's Q, whichever way the type
// arrives: a host writing the type alone, a state or a preset that names a type and no Q.

#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "tests/plugin/ProcessorTestUtils.h"

namespace
{
float realValue (LucentWeaverProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

void loadState (LucentWeaverProcessor& p, const juce::String& params)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS>" + params + "</PARAMETERS>"), block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

constexpr float kShapeQ = 0.707f, kBellQ = 4.318f;
} // namespace

// Each type written alone, from a band that held the other family's Q: the Q parameter takes the
// menu's Q after two looks (the second confirms no Q followed), and the audio engine plays it.
TEST (TypeQRule, AHostThatWritesATypeAloneGetsTheTypesQ)
{
    struct Case { int from; int to; float q; };
    const Case cases[] = {
        { BandLimits::Bell, BandLimits::LowShelf, kShapeQ },  { BandLimits::Bell, BandLimits::HighShelf, kShapeQ },
        { BandLimits::Bell, BandLimits::HighCut, kShapeQ },   { BandLimits::Bell, BandLimits::LowCut, kShapeQ },
        { BandLimits::Bell, BandLimits::BandPass, kShapeQ },  { BandLimits::Bell, BandLimits::AllPass, kShapeQ },
        { BandLimits::LowShelf, BandLimits::Notch, kBellQ },  { BandLimits::LowCut, BandLimits::Bell, kBellQ },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + " -> " + std::to_string (c.to));
        PreparedProcessor host;
        auto& p = *host.processor;
        host.set ("bandType30", (float) c.from);
        host.set ("bandQ30", (float) BandLimits::defaultQForType (c.from));
        p.typeRule.check();

        host.set ("bandType30", (float) c.to);
        p.typeRule.check();
        EXPECT_NEAR (realValue (p, "bandQ30"), BandLimits::defaultQForType (c.from), 1e-3) << "decided on the first look";
        p.typeRule.check();
        EXPECT_NEAR (realValue (p, "bandQ30"), c.q, 1e-3);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 10; ++i)
        {
            buffer.clear();
            host.process (buffer);
        }
        EXPECT_NEAR (p.audioEngine.getBandQ (30), c.q, 1e-3);
    }
}

// Whoever writes a Q with the type keeps it: in the same moment, or just after the type with a
// look falling between the two; a state load that changes a type and keeps its Q is played as
// stored.
TEST (TypeQRule, AQWrittenWithTheTypeIsKept)
{
    PreparedProcessor host;
    auto& p = *host.processor;

    host.set ("bandType10", (float) BandLimits::LowShelf);
    host.set ("bandQ10", 2.0f);
    p.typeRule.check();
    p.typeRule.check();
    EXPECT_NEAR (realValue (p, "bandQ10"), 2.0f, 1e-3);

    host.set ("bandType10", (float) BandLimits::HighCut);
    p.typeRule.check();
    host.set ("bandQ10", 3.0f);
    p.typeRule.check();
    p.typeRule.check();
    EXPECT_NEAR (realValue (p, "bandQ10"), 3.0f, 1e-3);

    loadState (p, "<PARAM id=\"bandType10\" value=\"4\"/><PARAM id=\"bandQ10\" value=\"3\"/>");
    p.typeRule.check();
    p.typeRule.check();
    EXPECT_FLOAT_EQ (realValue (p, "bandType10"), (float) BandLimits::LowCut);
    EXPECT_NEAR (realValue (p, "bandQ10"), 3.0f, 1e-3);
}

// A state or a preset band that names a type and no Q: the type's Q, not the bell's default.
TEST (TypeQRule, AStateOrPresetTypeWithoutAQTakesTheTypesQ)
{
    PreparedProcessor host;
    auto& p = *host.processor;
    loadState (p, "<PARAM id=\"bandType5\" value=\"1\"/><PARAM id=\"bandType6\" value=\"5\"/>"
                  "<PARAM id=\"bandType7\" value=\"2\"/><PARAM id=\"bandQ7\" value=\"1.5\"/>");
    EXPECT_NEAR (realValue (p, "bandQ5"), kShapeQ, 1e-3);
    EXPECT_NEAR (realValue (p, "bandQ6"), kBellQ, 1e-3);
    EXPECT_NEAR (realValue (p, "bandQ7"), 1.5f, 1e-3);

    const auto xml = juce::parseXML ("<WrenPreset schema=\"1\" name=\"t\"><Band idx=\"5\" type=\"3\" gain=\"0\"/>"
                                     "<Band idx=\"6\" type=\"0\" gain=\"2\"/><Band idx=\"7\" type=\"1\" q=\"2\"/></WrenPreset>");
    ASSERT_NE (xml, nullptr);
    const auto sound = PresetFile::decode (*xml);
    ASSERT_TRUE (sound.has_value());
    EXPECT_NEAR (*sound->bands[5][ParamIDs::BandQ], kShapeQ, 1e-6);
    EXPECT_NEAR (*sound->bands[6][ParamIDs::BandQ], kBellQ, 1e-6);
    EXPECT_NEAR (*sound->bands[7][ParamIDs::BandQ], 2.0f, 1e-6);
}
