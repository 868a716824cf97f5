/*
 * Checks the plugin's parameter surface as a host and preset code see it: the count and order of
 * parameters, their IDs, names and version hints, their ranges and defaults, and the text each
 * value shows and parses. The layout is seven globals, then four parameters per band (gain, Q,
 * type and slope), so index 7 + 4 * band + k picks one band parameter. A second check ties that
 * host order to the ParamIDs index table in both directions. The last tests pin the processor's
 * name, program, tail, MIDI flags and the bus layouts it accepts.
 */
#include <gtest/gtest.h>

#include "engine/BandLimits.h"
#include "plugin/LucentWeaverProcessor.h"

#include <vector>

namespace
{
// Each test gets a freshly built processor at its defaults; param looks a parameter up by ID in
// the apvts and gives null for an unknown ID.
struct ProcessorFixture : ::testing::Test
{
    LucentWeaverProcessor processor;
    juce::RangedAudioParameter* param (const juce::String& id) { return processor.apvts.getParameter (id); }
};
} // namespace

TEST_F (ProcessorFixture, ExposesAllParametersInOrderWithIdsNamesAndVersionHints)
{
    const auto& params = processor.getParameters();
    // 491 is 7 globals plus 4 per band for 121 bands, numbered 0 to 120.
    ASSERT_EQ (params.size(), 491);

    struct Row { int index; const char* id; const char* name; int version; };
    // Band names run one per semitone from E0: band 53 is 48 semitones to E4 plus 5 to A4, band 57
    // is C#5, and band 120 is E10. Slope parameters carry version hint 2, the others listed here
    // 1.
    const Row rows[] = {
        { 0, "selectedBand", "Selected Band", 1 }, { 1, "active", "Active", 1 },
        { 2, "mix", "Mix", 1 }, { 3, "eqMode", "EQ Mode", 1 }, { 4, "vintageConsole", "Console", 1 },
        { 5, "punchySustain", "Punchy Sustain", 1 }, { 6, "shelfDip", "Shelf Dip", 1 },
        { 7, "band0", "E0", 1 }, { 8, "bandQ0", "E0 Q", 1 }, { 9, "bandType0", "E0 Type", 1 },
        { 10, "bandSlope0", "E0 Slope", 2 }, { 7 + 4 * 53, "band53", "A4", 1 },
        { 7 + 4 * 57 + 1, "bandQ57", "C#5 Q", 1 }, { 490, "bandSlope120", "E10 Slope", 2 },
    };
    for (const auto& r : rows)
    {
        // The host list holds the base parameter type; the cast reaches the ID and range, and
        // ASSERT_NE stops this test before a non-ranged entry is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[r.index]);
        ASSERT_NE (p, nullptr) << r.index;
        EXPECT_EQ (p->getParameterID(), juce::String (r.id)) << r.index;
        EXPECT_EQ (p->getName (100), juce::String (r.name)) << r.index;
        EXPECT_EQ (p->getVersionHint(), r.version) << r.index;
        EXPECT_TRUE (p->getLabel().isEmpty());
    }
    // No ID ends in 121, so the bands stop at 120.
    for (auto* p : params)
        EXPECT_FALSE (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID().endsWith ("121"));
}

// The table's index <-> ID map is what presets and the tools address parameters by: it must
// agree with the layout the host sees at every index, and read no other text as an ID.
TEST_F (ProcessorFixture, TableMapsEveryHostIndexToItsIdAndBack)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), ParamIDs::kNumParams);
    for (int index = 0; index < params.size(); ++index)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (params[index])->getParameterID();
        EXPECT_EQ (juce::String (ParamIDs::idAtIndex (index)), id) << index;
        EXPECT_EQ (ParamIDs::indexOfId (id.toStdString()), index) << id;
    }

    // Rejected are empty text, a prefix with no number, band 121 and slope 999 past the last band,
    // a leading zero, a sign, a space, trailing or wrong characters, wrong case, a global ID with
    // a suffix, and a digit run too long for an int.
    for (const char* notAnId : { "", "band", "bandQ", "band121", "bandSlope999", "band01", "band-1", "band+1", "band 1",
                                 "band1x", "bandX1", "Band1", "mix2", "MIX", "bandQ1234567890123" })
        EXPECT_EQ (ParamIDs::indexOfId (notAnId), -1) << notAnId;
    // An index out of range on either side gives an empty ID rather than a neighbour's.
    EXPECT_TRUE (ParamIDs::idAtIndex (-1).empty());
    EXPECT_TRUE (ParamIDs::idAtIndex (ParamIDs::kNumParams).empty());
}

TEST_F (ProcessorFixture, RangesAndDefaults)
{
    struct Row { const char* id; float start, end, interval, def; };
    const Row rows[] = {
        { "mix", 0.0f, 1.0f, 0.01f, 1.0f }, { "eqMode", 0.0f, 5.0f, 1.0f, 0.0f },
        { "vintageConsole", 0.0f, 2.0f, 1.0f, 0.0f }, { "punchySustain", 0.4f, 0.9f, 0.01f, 0.6f },
        { "shelfDip", 0.0f, 1.0f, 0.01f, 0.5f }, { "band7", -12.0f, 12.0f, 0.1f, 0.0f },
        { "bandQ7", 0.5f, 20.0f, 0.001f, 4.318f }, { "bandType7", 0.0f, 7.0f, 1.0f, 0.0f },
        { "bandSlope7", 0.0f, 1.0f, 0.01f, 0.0f },
    };
    for (const auto& r : rows)
    {
        auto* p = param (r.id);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.end) << r.id;
        EXPECT_FLOAT_EQ (range.interval, r.interval) << r.id;
        // The default is stored normalised, so it is converted back to the real value before
        // comparing.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), r.def, 1.0e-4f) << r.id;
    }
    // A skew below 1 gives more of the knob's travel to low Q.
    EXPECT_FLOAT_EQ (param ("bandQ0")->getNormalisableRange().skew, 0.4f);
    // The selected band defaults to band 60, shown as its bare number.
    EXPECT_EQ (param ("selectedBand")->getCurrentValueAsText(), "60");
    // The active switch starts at the top of its range, normalised 1.
    EXPECT_EQ (param ("active")->getValue(), 1.0f);
}

// Every band's parameters take their ranges, steps and defaults from the one table of band
// limits, the globals theirs from its global limits: nothing is typed twice.
TEST_F (ProcessorFixture, LayoutFollowsTheTableOfLimits)
{
    namespace L = BandLimits;
    struct Row { juce::String id; double start, end, interval, def; };
    std::vector<Row> rows {
        { "eqMode", 0, L::kNumEqModes - 1, 1, L::Normal },
        { "vintageConsole", 0, L::kNumConsoleFlavours - 1, 1, L::British },
        { "punchySustain", L::kMinPunchySustain, L::kMaxPunchySustain, 0.01, L::kDefaultPunchySustain },
        { "shelfDip", L::kMinShelfDip, L::kMaxShelfDip, 0.01, L::kDefaultShelfDip },
    };
    // Every band from 0 to kNumBands - 1 gets the same four rows, so a band whose limits drift
    // from the table fails under its own ID.
    for (int band = 0; band < L::kNumBands; ++band)
    {
        const auto b = juce::String (band);
        rows.push_back ({ "band" + b, L::kMinGainDb, L::kMaxGainDb, L::kGainStepDb, L::kDefaultGainDb });
        rows.push_back ({ "bandQ" + b, L::kParamMinQ, L::kParamMaxQ, L::kQStep, L::kDefaultQ });
        rows.push_back ({ "bandType" + b, 0, L::kNumFilterTypes - 1, 1, L::Bell });
        rows.push_back ({ "bandSlope" + b, L::kMinSlope, L::kMaxSlope, L::kSlopeStep, L::kDefaultSlope });
    }

    for (const auto& r : rows)
    {
        auto* p = param (r.id);
        // A missing ID stops this test here rather than dereferencing null below.
        ASSERT_NE (p, nullptr) << r.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, (float) r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, (float) r.end) << r.id;
        EXPECT_FLOAT_EQ (range.interval, (float) r.interval) << r.id;
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), r.def, 1.0e-4) << r.id;
        // Only Q ranges are skewed, so skew is checked for those alone.
        if (r.id.startsWith ("bandQ"))
        {
            EXPECT_FLOAT_EQ (range.skew, (float) L::kQSkew) << r.id;
        }
    }
}

TEST_F (ProcessorFixture, ValueToText)
{
    struct Row { const char* id; float value; const char* text; };
    // Slope text maps 0 to 1 linearly onto 12 to 96 dB/oct: 0.5 gives 12 + 84 * 0.5 = 54. Gain
    // shows one decimal and dB even at zero; the percent parameters show their 0 to 1 value times
    // 100.
    const Row rows[] = {
        { "bandQ3", 4.318f, "4.3" }, { "band3", -3.5f, "-3.5 dB" }, { "band3", 0.0f, "0.0 dB" },
        { "bandSlope3", 0.5f, "54 dB/oct" }, { "bandSlope3", 0.0f, "12 dB/oct" }, { "bandSlope3", 1.0f, "96 dB/oct" },
        { "shelfDip", 0.5f, "50%" }, { "punchySustain", 0.6f, "60%" }, { "mix", 1.0f, "100%" },
        { "eqMode", 0.0f, "Normal" }, { "eqMode", 3.0f, "Modern" }, { "eqMode", 5.0f, "Master Tube" },
        { "vintageConsole", 1.0f, "American" }, { "vintageConsole", 2.0f, "Air" },
        { "bandType3", 4.0f, "Low Cut" }, { "bandType3", 6.0f, "Band Pass" }, { "bandType3", 7.0f, "All Pass" },
    };
    for (const auto& r : rows)
    {
        auto* p = param (r.id);
        EXPECT_EQ (p->getText (p->convertTo0to1 (r.value), 100), juce::String (r.text)) << r.id << " " << r.value;
    }
}

TEST_F (ProcessorFixture, TextToValue)
{
    struct Row { const char* id; const char* text; float value; };
    // Parsing accepts a unit or none, a plus sign, and mode or type names in any case, with a
    // space, a hyphen or nothing between words. Slope text "48" gives (48 - 12) / 84 = 0.4286,
    // snapped to 0.43.
    const Row rows[] = {
        { "bandQ3", "12", 12.0f }, { "band3", "-6 dB", -6.0f }, { "band3", "4.5", 4.5f },
        { "eqMode", "Modern", 3.0f }, { "eqMode", "master clean", 4.0f }, { "eqMode", "Master-Tube", 5.0f },
        { "eqMode", "2", 2.0f }, { "vintageConsole", "Air", 2.0f }, { "bandType3", "Low Cut", 4.0f },
        { "bandType3", "allpass", 7.0f }, { "band3", "+3dB", 3.0f }, { "bandSlope3", "48", 0.43f },
        { "mix", "25%", 0.25f }, { "shelfDip", "70", 0.7f },
        { "punchySustain", "10%", 0.4f },       // the range keeps it at 40%
        { "bandSlope3", "24 dB/oct", 0.14f },   // (24 - 12) / 84 snapped to the 0.01 grid
    };
    for (const auto& r : rows)
    {
        auto* p = param (r.id);
        // getValueForText returns a normalised value, converted back to the real one for the
        // comparison.
        const float real = p->convertFrom0to1 (p->getValueForText (r.text));
        EXPECT_NEAR (real, r.value, 1.0e-4f) << r.id << " '" << r.text << "'";
    }
    // 24 dB/oct is stored as 0.14, which shows as 12 + 84 * 0.14 = 23.76 and is displayed as 24,
    // so the text survives the round trip.
    auto* slope = param ("bandSlope3");
    EXPECT_EQ (slope->getText (slope->getValueForText ("24 dB/oct"), 100), "24 dB/oct");

    // Every value's own text reads back as that value.
    for (const auto* id : { "eqMode", "vintageConsole", "bandType3", "mix", "band3" })
    {
        auto* p = param (id);
        // Nine points from 0 to 1 in eighths; converting out and back snaps each to its range's
        // step before its text is taken, so for eqMode 0.125 becomes 0.625 and snaps to 1.
        for (float v = 0.0f; v <= 1.0f; v += 0.125f)
        {
            const auto shown = p->getText (p->convertTo0to1 (p->convertFrom0to1 (v)), 100);
            EXPECT_EQ (p->getText (p->getValueForText (shown), 100), shown) << id << " " << shown;
        }
    }
}

TEST (ProcessorIdentity, NameBusesProgramsAndTail)
{
    LucentWeaverProcessor p;
    EXPECT_EQ (p.getName(), "VELA EQ Obsidian");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default"); // VST3 hosts and validators reject a nameless program
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.0); // flat bands in Normal mode ring for nothing
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // The default layout has a stereo main input.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    // The engine reports itself prepared straight after construction, before any prepareToPlay
    // call.
    EXPECT_TRUE (p.audioEngine.isPrepared());
    EXPECT_EQ (LucentWeaverProcessor::getBandSlopeParamID (120), "bandSlope120");
}

TEST (ProcessorIdentity, SupportsOnlyMatchingMonoOrStereo)
{
    LucentWeaverProcessor p;
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool ok; };
    // Input and output must match and be mono or stereo; a mismatch or any wider channel set is
    // refused.
    const Row rows[] = {
        { Set::mono(), Set::mono(), true }, { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false }, { Set::create5point1(), Set::create5point1(), false },
    };
    for (const auto& r : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (r.in);
        layout.outputBuses.add (r.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), r.ok) << r.in.getDescription() << " -> " << r.out.getDescription();
    }
}
