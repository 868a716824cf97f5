// A band made a shelf, a cut or a pass without a Q by a state or a preset takes the type menu's Q;
// a host's own automation is its own.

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

// A host owns its automation: a type it writes alone keeps the band's Q parameter, and the audio
// engine plays that Q, so what the host shows is what plays.
TEST (TypeQRule, AHostThatWritesATypeAloneKeepsItsQ)
{
    PreparedProcessor host;
    auto& p = *host.processor;
    host.set ("bandQ30", 2.0f);
    host.set ("bandType30", (float) BandLimits::LowCut);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 10; ++i)
    {
        buffer.clear();
        host.process (buffer);
    }
    EXPECT_NEAR (realValue (p, "bandQ30"), 2.0f, 1e-3);
    EXPECT_NEAR (p.audioEngine.getBandQ (30), 2.0, 1e-3);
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
