// The parameters as a VST3 host sees them: count, order, names, numeric IDs and texts, and the
// real-value mapping vela-render uses to set them.

#include "tests/host/HostTestSupport.h"

#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"

using hosttest::loadBuiltPlugin;

namespace
{
// Fixture that loads the built plug-in again for each test, so every test starts on a fresh
// instance; the refusal test depends on this when it compares every value with its default.
class ParameterList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBuiltPlugin();
        // A fatal failure in SetUp stops the test body from running, so the tests can use plugin
        // without checking it.
        ASSERT_NE (plugin, nullptr);
    }

    // Looks a parameter up by its string ID. A missing ID records a non-fatal failure with the
    // lookup's error text, then falls back to index 0, so the caller still gets a reference and
    // the test goes on to report other mismatches.
    juce::AudioProcessorParameter& param (const juce::String& id)
    {
        juce::String error;
        auto* p = plugin->findParameter (id, error);
        EXPECT_NE (p, nullptr) << error;
        return p != nullptr ? *p : *plugin->parameterAt (0);
    }

    std::unique_ptr<HostedPlugin> plugin;
};
} // namespace

// The VST3 wrapper appends its own host bypass parameter, "Bypass", after the plug-in's 491, then
// the program list's "Program".
TEST_F (ParameterList, PluginParametersThenTheWrappersBypassAndProgram)
{
    // The plug-in's own parameters take indices 0 to kNumParams - 1, and the two wrapper
    // parameters follow at kNumParams and kNumParams + 1.
    ASSERT_EQ (plugin->getNumParameters(), ParamIDs::kNumParams + 2);
    EXPECT_EQ (plugin->parameterAt (ParamIDs::kNumParams + 1)->getName (64), "Program");
    EXPECT_EQ (plugin->getVst3ParamId (ParamIDs::kNumParams + 1), 0x70727374u); // 'prst'

    auto* bypass = plugin->parameterAt (ParamIDs::kNumParams);
    EXPECT_EQ (bypass, plugin->getBypassParameter());
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_EQ (plugin->getVst3ParamId (ParamIDs::kNumParams), 0x62797073u); // 'byps'
    // A fresh instance starts with bypass at normalised 0.
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
}

// Every host ID is the hash of the string ID our table puts at that index, so the table's order
// is the binary's order.
TEST_F (ParameterList, HostIdsMatchOurTableAtEveryIndex)
{
    const auto& table = ParameterTable::get();
    // The table must be exactly as long as the plug-in's own list, so one index i can be used for
    // both; the wrapper's two parameters have no table entries.
    ASSERT_EQ (table.size(), ParamIDs::kNumParams);

    // ASSERT rather than EXPECT ends the test at the first index that differs, and names that
    // index and its ID.
    for (int i = 0; i < table.size(); ++i)
        ASSERT_EQ (plugin->getVst3ParamId (i), ParameterTable::getVst3ParamId (table[i].id)) << "index " << i << " " << table[i].id;

    // The seven globals take indices 0 to 6, so band 0's gain is at 7. With four parameters per
    // band, the list holds 7 + 121 × 4 = 491, the last of which (490) is band 120's slope, and no
    // band 121 exists.
    EXPECT_EQ (table[7].id, "band0");
    EXPECT_EQ (table[490].id, "bandSlope120");
    EXPECT_EQ (table.find ("band121"), nullptr);
}

TEST_F (ParameterList, NamesOfGlobalsAndBands)
{
    // Band b's gain, Q, type and slope sit at 7 + 4b to 10 + 4b, and each band is named after one
    // note, a semitone above the band before it: E0 is band 0, A4 at 219 is band (219 - 7) / 4 =
    // 53, and E10 at 487 is band 120.
    const std::pair<int, const char*> expected[] = {
        { 0, "Selected Band" }, { 1, "Active" }, { 2, "Mix" }, { 3, "EQ Mode" }, { 4, "Console" },
        { 5, "Punchy Sustain" }, { 6, "Shelf Dip" },
        { 7, "E0" }, { 8, "E0 Q" }, { 9, "E0 Type" }, { 10, "E0 Slope" },
        { 11, "F0" }, { 15, "F#0" },
        { 219, "A4" }, { 220, "A4 Q" }, { 222, "A4 Slope" },
        { 487, "E10" }, { 490, "E10 Slope" },
    };

    for (const auto& [index, name] : expected)
        EXPECT_EQ (plugin->parameterAt (index)->getName (128), name) << "index " << index;

    // Each band's four names share the band's note name.
    for (int band = 0; band < ParamIDs::kNumBands; ++band)
    {
        // bandParamIndex maps a field and a band to a list index. This loop checks that mapping
        // and the naming rule together across all kNumBands bands.
        const auto note = plugin->parameterAt (ParamIDs::bandParamIndex (ParamIDs::BandGain, band))->getName (128);
        EXPECT_EQ (plugin->parameterAt (ParamIDs::bandParamIndex (ParamIDs::BandQ, band))->getName (128), note + " Q");
        EXPECT_EQ (plugin->parameterAt (ParamIDs::bandParamIndex (ParamIDs::BandType, band))->getName (128), note + " Type");
        EXPECT_EQ (plugin->parameterAt (ParamIDs::bandParamIndex (ParamIDs::BandSlope, band))->getName (128), note + " Slope");
    }
}

TEST_F (ParameterList, DefaultTexts)
{
    // Keys are string IDs resolved through param(). Band 120's Q is included to check that the
    // last band shares band 0's default text.
    const std::pair<const char*, const char*> expected[] = {
        { "selectedBand", "60" }, { "active", "On" }, { "mix", "100%" }, { "eqMode", "Normal" },
        { "vintageConsole", "British" }, { "punchySustain", "60%" }, { "shelfDip", "50%" },
        { "band0", "0.0 dB" }, { "bandQ0", "4.3" }, { "bandType0", "Bell" }, { "bandSlope0", "12 dB/oct" },
        { "bandQ120", "4.3" },
    };

    for (const auto& [id, text] : expected)
    {
        auto& p = param (id);
        // Both the declared default and the current value are checked, so a fresh instance must
        // start exactly on its defaults.
        EXPECT_EQ (p.getText (p.getDefaultValue(), 64), text) << id;
        EXPECT_EQ (p.getText (p.getValue(), 64), text) << id << " (current value of a fresh instance)";
    }
}

// Real values set through our range table read back, through the plug-in's own text
// conversion, as the values we meant; this checks the mapping (Q's skew included) end to end.
TEST_F (ParameterList, RealValuesSetByIdReadBackAsTheirTexts)
{
    // Each case gives a real value in the parameter's own units (dB, Q, choice index, fraction).
    // The cases run in order on one instance, so repeated IDs such as bandQ53 and eqMode simply
    // overwrite one another.
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] = {
        { "band53", 6.0, "6.0 dB" },      { "band0", -12.0, "-12.0 dB" },  { "band120", -3.5, "-3.5 dB" },
        { "bandQ53", 12.0, "12.0" },      { "bandQ53", 0.5, "0.5" },        { "bandQ7", 20.0, "20.0" },
        { "bandQ8", 1.2, "1.2" },         { "bandSlope53", 0.5, "54 dB/oct" }, { "bandSlope1", 1.0, "96 dB/oct" },
        { "bandType53", 3.0, "High Cut" }, { "bandType2", 7.0, "All Pass" }, { "eqMode", 5.0, "Master Tube" },
        { "eqMode", 1.0, "Console" },      { "vintageConsole", 2.0, "Air" }, { "mix", 0.25, "25%" },
        { "punchySustain", 0.4, "40%" },   { "selectedBand", 53.0, "53" },   { "active", 0.0, "Off" },
    };

    for (const auto& c : cases)
    {
        // The value goes in by string ID through the range table. The text is then read back
        // through the plug-in's own formatting, and the real value is read back through the
        // inverse mapping, to within 1e-4.
        ASSERT_TRUE (plugin->setParameter (c.id, c.value).wasOk()) << c.id;
        auto& p = param (c.id);
        EXPECT_EQ (p.getText (p.getValue(), 64), c.text) << c.id << " = " << c.value;
        EXPECT_NEAR (plugin->getParameterRealValue (c.id), c.value, 1e-4) << c.id;
    }
}

TEST_F (ParameterList, OutOfRangeAndUnknownIdsAreRefusedAndChangeNothing)
{
    // Each entry is either just past a range the previous test reaches (gain 12.5 and -12.01, Q
    // 0.49 and 21, type 8, eqMode 6, selectedBand 121, slope below 0), a fraction given to a
    // choice or switch, or an ID that does not exist, including the case mismatch "Band53".
    const std::pair<const char*, double> refused[] = {
        { "band53", 12.5 }, { "band53", -12.01 }, { "bandQ53", 0.49 }, { "bandQ53", 21.0 },
        { "bandType53", 8.0 }, { "bandSlope53", -0.1 }, { "eqMode", 6.0 }, { "selectedBand", 121.0 },
        { "bandType53", 2.5 }, { "eqMode", 0.5 }, { "active", 0.7 },
        { "band121", 0.0 }, { "bogus", 1.0 }, { "Band53", 1.0 },
    };

    for (const auto& [id, value] : refused)
    {
        const auto r = plugin->setParameter (id, value);
        EXPECT_TRUE (r.failed()) << id << " = " << value;
        // Each refusal message must be a single line.
        EXPECT_FALSE (r.getErrorMessage().containsChar ('\n'));
    }

    // The sweep also covers the wrapper's Bypass and Program, so a refused set must leave every
    // parameter untouched, not just the one it named.
    for (int i = 0; i < plugin->getNumParameters(); ++i)
    {
        auto* p = plugin->parameterAt (i);
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << "index " << i;
    }
}
