/*
 * Exercises the preset manager against a real processor. A fixture builds a fresh processor and a
 * manager pointed at a "Presets" folder inside a randomly named temporary directory, which is not
 * created up front. After a rescan, the manager's list holds the factory entries, read from
 * embedded resources, followed by user files. Tests load presets through loadPreset or applyXml
 * and then check every band's parameters and the routing in both engines. Other tests cover
 * saving, file naming, snapshots, restoring from state and the host program list. Indexing presets
 * is only meaningful after rescan() has filled the list.
 */
#include "plugin/LucentWeaverProcessor.h"
#include "presets/FactoryPrograms.h"
#include "presets/PresetManager.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Number of bands, indexed 0 to 120. The "bandChannel" state string holds one character per band,
// and idx="121" is out of range in the clamp cases.
constexpr int kBands = 121;

// One band's expected settings in the parameters' real units; bands not listed are expected at
// their defaults.
struct BandSetting
{
    // idx is the band index; type is the integer step of the band's type parameter, compared
    // exactly after a cast to float.
    int idx, type;
    // gain is in dB and is rounded to the 0.1 dB grid before comparing. Slope is rounded to the
    // 0.01 grid, so a listed 0.143 is expected as 0.14.
    float gain, q, slope;
};

// One row of the factory table, in the order the manager must list the factory presets.
struct FactoryPreset
{
    const char* name;
    const char* category;
    // Bands missing from this list must come out at their defaults after a load, not at whatever
    // the previous sound left.
    std::vector<BandSetting> bands; // idx: type, gain, q, slope
};

// The factory table: names (unescaped), categories and the bands each preset sets.
const std::vector<FactoryPreset> kFactory = {
    { "Init", "Essentials", {} },
    { "Vocal - Male Lead", "Vocals", { { 22, 4, 0, 0.707f, 0.143f }, { 45, 0, -2.5f, 2.0f, 0 }, { 83, 0, 2.0f, 1.2f, 0 }, { 93, 0, 2.5f, 1.5f, 0 }, { 110, 2, 2.0f, 0.707f, 0 } } },
    { "Vocal - Female Lead", "Vocals", { { 27, 4, 0, 0.707f, 0.143f }, { 47, 0, -2.0f, 2.5f, 0 }, { 70, 0, -1.5f, 3.0f, 0 }, { 95, 0, 2.0f, 1.2f, 0 }, { 108, 2, 2.5f, 0.707f, 0 } } },
    { "Kick - Punch & Click", "Drums", { { 19, 0, 3.0f, 1.0f, 0 }, { 51, 0, -4.0f, 2.0f, 0 }, { 93, 0, 3.0f, 1.2f, 0 } } },
    { "Snare - Crack & Body", "Drums", { { 29, 4, 0, 0.707f, 0.143f }, { 39, 0, 2.5f, 1.2f, 0 }, { 57, 0, -2.5f, 5.0f, 0 }, { 95, 0, 3.5f, 1.0f, 0 } } },
    { "Bass - Electric Definition", "Bass", { { 9, 4, 0, 0.707f, 0.143f }, { 26, 0, 2.5f, 1.0f, 0 }, { 44, 0, -2.0f, 2.0f, 0 }, { 65, 0, 2.0f, 1.5f, 0 } } },
    { "Acoustic - Strum Shine", "Guitars & Keys", { { 26, 4, 0, 0.707f, 0.143f }, { 40, 0, -2.5f, 2.0f, 0 }, { 86, 0, 1.5f, 1.2f, 0 }, { 107, 2, 2.0f, 0.707f, 0 } } },
    { "Piano / Pads - Sit Back", "Guitars & Keys", { { 21, 4, 0, 0.707f, 0 }, { 49, 0, -2.0f, 1.5f, 0 }, { 87, 0, -1.5f, 2.0f, 0 }, { 110, 2, 1.5f, 0.707f, 0 } } },
    { "Master - Gentle Glue", "Master", { { 1, 4, 0, 0.707f, 0 }, { 19, 0, 0.8f, 0.8f, 0 }, { 46, 0, -0.8f, 1.0f, 0 }, { 110, 2, 0.8f, 0.707f, 0 } } },
    { "Master - Tilt Bright", "Master", { { 34, 1, -1.0f, 0.707f, 0 }, { 86, 2, 1.0f, 0.707f, 0 } } },
    { "Utility - Mud Cut", "Utility", { { 7, 4, 0, 0.707f, 0.143f }, { 46, 0, -3.0f, 1.2f, 0 } } },
    { "Utility - Telephone FX", "Utility", { { 55, 4, 0, 0.707f, 0.429f }, { 74, 0, 3.0f, 1.5f, 0 }, { 87, 3, 0, 0.707f, 0.429f } } },
    { "Vocal - Radio Lead", "Vocals", { { 26, 4, 0, 0.707f, 0.143f }, { 43, 0, -3.0f, 2.0f, 0 }, { 89, 0, 2.5f, 1.0f, 0 }, { 103, 0, 4.0f, 0.9f, 0 }, { 113, 2, 2.0f, 0.707f, 0 } } },
    { "Drum Bus - Glue & Energy", "Drums", { { 11, 4, 0, 0.707f, 0 }, { 23, 0, 1.5f, 0.9f, 0 }, { 53, 0, -1.5f, 1.5f, 0 }, { 105, 2, 1.5f, 0.707f, 0 } } },
    { "Bass - 808 & Sub", "Bass", { { 5, 4, 0, 0.707f, 0.286f }, { 17, 0, 2.0f, 0.8f, 0 }, { 38, 0, -2.5f, 2.5f, 0 }, { 83, 0, 1.5f, 1.2f, 0 } } },
    { "Electric - Amp Focus", "Guitars & Keys", { { 27, 4, 0, 0.707f, 0.143f }, { 49, 0, -1.5f, 1.8f, 0 }, { 79, 0, 2.0f, 1.2f, 0 }, { 92, 0, -2.0f, 3.0f, 0 }, { 104, 3, 0, 0.707f, 0 } } },
    { "Master - Air Lift", "Master", { { 103, 0, -0.5f, 3.0f, 0 }, { 112, 2, 1.2f, 0.707f, 0 } } },
    { "Utility - Harshness Tamer", "Utility", { { 87, 0, -3.0f, 4.5f, 0 }, { 96, 0, -2.0f, 5.0f, 0 }, { 104, 0, -2.0f, 4.0f, 0 } } },
    { "Utility - Low End Lift", "Utility", { { 3, 4, 0, 0.707f, 0 }, { 21, 0, 3.5f, 0.8f, 0 }, { 39, 0, -2.5f, 1.4f, 0 } } },
};

// Parameters hold values on their interval grid: 0.1 dB, Q 0.001, slope 0.01.
float onGrid (float v, float step) { return std::round (v / step) * step; }

// Each test gets its own processor, manager and folder, so state written by one test never reaches
// another.
class PresetManagerTest : public ::testing::Test
{
protected:
    // The random suffix keeps parallel or leftover runs apart. "Presets" is a child so that
    // TearDown can delete the parent, which also removes a file put in the folder's place.
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("vela-preset-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()))
                     .getChildFile ("Presets");
        // The processor is made first because the manager is given a reference to it.
        processor = std::make_unique<LucentWeaverProcessor>();
        manager = std::make_unique<PresetManager> (*processor, folder);
    }

    // The manager goes first because it refers to the processor. The recursive delete removes the
    // random parent, whatever a test left in it.
    void TearDown() override
    {
        manager.reset();
        processor.reset();
        folder.getParentDirectory().deleteRecursively();
    }

    // Looks up a parameter by ID and dereferences it. Every ID used here comes from ParamIDs or
    // the processor's band ID helpers.
    juce::RangedAudioParameter& param (const juce::String& id) { return *processor->apvts.getParameter (id); }
    // Converts the normalized 0..1 value back into the parameter's real range, such as dB for
    // gain, so tests compare real units.
    float real (const juce::String& id) { auto& p = param (id); return p.convertFrom0to1 (p.getValue()); }
    // Maps a real value into 0..1 through the parameter's range before setting it, so the stored
    // value follows that range's clamping and interval.
    void set (const juce::String& id, float value) { auto& p = param (id); p.setValueNotifyingHost (p.convertTo0to1 (value)); }

    // createDirectory also succeeds when the folder already exists, so it can be called once per
    // file. A failed ASSERT here ends only this helper, not the calling test.
    void writeUserFile (const juce::String& fileName, const juce::String& text)
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (text));
    }

    // Feeds parsed XML straight to applyXml, bypassing files and the preset list, so element
    // handling can be tested on its own.
    void apply (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        manager->applyXml (*xml);
    }

    // Pointers into manager->presets, kept in listing order. Callers use them before the next
    // rescan rebuilds the list.
    std::vector<const PresetFile::Entry*> userEntries() const
    {
        std::vector<const PresetFile::Entry*> out;
        for (const auto& info : manager->presets)
            if (! info.isFactory)
                out.push_back (&info);
        return out;
    }

    // Every band: the expected settings (defaults where not listed), routing in both engines.
    void expectBands (const std::vector<BandSetting>& bands, const std::map<int, int>& channels = {})
    {
        // A later entry with the same idx would replace an earlier one; the tables here list each
        // band at most once.
        std::map<int, BandSetting> byIndex;
        for (const auto& b : bands)
            byIndex[b.idx] = b;

        // The routing as saved in the state: one digit per band, '0' plus the channel.
        const auto channelText = processor->apvts.state.getProperty ("bandChannel").toString();
        // A string of the wrong length would make the per-band character checks below meaningless,
        // so this stops early.
        ASSERT_EQ (channelText.length(), kBands);
        for (int i = 0; i < kBands; ++i)
        {
            SCOPED_TRACE (i);
            const auto it = byIndex.find (i);
            // Defaults for an unlisted band: type 0, gain 0 dB, Q 4.318, slope 0.
            const BandSetting b = it != byIndex.end() ? it->second : BandSetting { i, 0, 0.0f, 4.318f, 0.0f };
            // Gains such as -2.5 or 0.8 already lie on the 0.1 dB grid, so onGrid leaves them
            // unchanged and the tolerance only absorbs float error.
            EXPECT_NEAR (real (LucentWeaverProcessor::getBandParamID (i)), onGrid (b.gain, 0.1f), 1.0e-4f);
            // Q is held on a 0.001 grid, and the 1e-3 tolerance covers that step, so no onGrid
            // call is needed.
            EXPECT_NEAR (real (LucentWeaverProcessor::getBandQParamID (i)), b.q, 1.0e-3f);
            EXPECT_EQ (real (LucentWeaverProcessor::getBandTypeParamID (i)), (float) b.type);
            // Table slopes lie between grid points: 0.143 becomes 0.14, 0.286 becomes 0.29 and
            // 0.429 becomes 0.43.
            EXPECT_NEAR (real (LucentWeaverProcessor::getBandSlopeParamID (i)), onGrid (b.slope, 0.01f), 1.0e-5f);

            // A band missing from the channels map is expected on channel 0.
            const auto ch = channels.count (i) ? channels.at (i) : 0;
            // Both engines and the state string must agree, so a load or apply that updated only
            // one of them would fail here.
            EXPECT_EQ (processor->audioEngine.getBandChannel (i), ch);
            EXPECT_EQ (processor->displayEngine.getBandChannel (i), ch);
            EXPECT_EQ (channelText[i], (juce::juce_wchar) ('0' + ch));
        }
    }

    // Set once in SetUp; the folder itself exists only after a write or a successful save.
    juce::File folder;
    // Declared before the manager, so default member destruction would also destroy the manager
    // first.
    std::unique_ptr<LucentWeaverProcessor> processor;
    std::unique_ptr<PresetManager> manager;
};
} // namespace

// Lists the factory presets, checks each entry's fields and position, then loads each one over a
// deliberately disturbed sound.
TEST_F (PresetManagerTest, FactoryPresetsAreListedInOrderAndLoadExactlyTheirBands)
{
    // The list is empty until a rescan, and the folder does not exist, so only factory entries
    // appear.
    manager->rescan();
    ASSERT_EQ (manager->presets.size(), kFactory.size()); // the test folder does not exist yet

    for (size_t k = 0; k < kFactory.size(); ++k)
    {
        const auto& expected = kFactory[k];
        const auto& info = manager->presets[k];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (info.name, juce::String (expected.name));
        EXPECT_EQ (info.category, juce::String (expected.category));
        EXPECT_TRUE (info.isFactory);
        // Factory entries have no file; they are found by resource index instead.
        EXPECT_EQ (info.file, juce::File());
        // The image and the three typefaces come first in the resource list.
        EXPECT_EQ (info.resourceIndex, 4 + (int) k);

        // Start from a messy sound so that leftovers would show.
        set (LucentWeaverProcessor::getBandParamID (60), 7.0f);
        // Band 22 is shaped by several presets. Setting its type to 6 shows whether a preset's own
        // values, or the defaults for unlisted bands, replace it.
        set (LucentWeaverProcessor::getBandTypeParamID (22), 6.0f);
        // Different channels in the two engines: a load must reset both, not copy one engine's
        // routing into the other.
        processor->audioEngine.exchangeBandChannel (12, 1);
        processor->displayEngine.exchangeBandChannel (12, 2);

        ASSERT_TRUE (manager->loadPreset (info));
        expectBands (expected.bands);
        // The name is stored both in the manager and in the state property, so it survives a save
        // and restore of the state.
        EXPECT_EQ (manager->currentName, info.name);
        EXPECT_EQ (processor->apvts.state.getProperty ("wrenPresetName").toString(), info.name);
        // A fresh load takes a snapshot of the sound just applied, so nothing counts as changed
        // yet.
        EXPECT_FALSE (manager->hasChangedSinceSnapshot());
        // No factory preset carries routing, so every band ends on channel 0 in both engines.
        EXPECT_EQ (processor->audioEngine.getRoutedBandCount(), 0);
        EXPECT_EQ (processor->displayEngine.getRoutedBandCount(), 0);
    }
}

// Each factory preset does what its name says: rendered through the processor, its response stays
// within 1 dB of what its bands' nominal gains add up to (no shelf or bell overshoots its gain),
// away from the cuts' stop bands (an octave past a cut's corner into its pass band).
TEST_F (PresetManagerTest, FactoryPresetsStayWithinTheirBandsNominalGains)
{
    // Renders each factory preset and measures its response at semitone steps across the pass
    // band.
    manager->rescan();
    constexpr double rate = 48000.0;
    // The impulse response is 65536 samples long and is rendered in 512-sample blocks at 48 kHz.
    constexpr int block = 512, length = 1 << 16;

    for (const auto& expected : kFactory)
    {
        SCOPED_TRACE (expected.name);
        const auto* info = manager->findPreset (expected.name);
        ASSERT_NE (info, nullptr);
        ASSERT_TRUE (manager->loadPreset (*info));

        // Starts with the 20 Hz to 20 kHz span and no gain. Low cuts raise the lower limit and
        // high cuts lower the upper one.
        double boosts = 0.0, cuts = 0.0, lowest = 20.0, highest = 20000.0;
        for (const auto& b : expected.bands)
        {
            // Bands sit a semitone apart with band 53 at 440 Hz. For example, band 22 has its
            // corner at 440 * 2^(-31/12), about 73.4 Hz.
            const double corner = 440.0 * std::pow (2.0, (b.idx - 53) / 12.0);
            // Type 4 bands are handled as cuts below their corner. Band 22 moves the lower limit
            // to twice its corner, about 146.8 Hz.
            if (b.type == 4)
                lowest = std::max (lowest, 2.0 * corner);
            else if (b.type == 3)
                highest = std::min (highest, corner / 2.0);
            else
                (b.gain > 0.0f ? boosts : cuts) += b.gain;
        }

        // Offline, so that every matched design is in place from the first sample.
        processor->setNonRealtime (true);
        // The rate and block size are set before prepareToPlay, so the processor is prepared at
        // the same 48 kHz used to measure.
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        // The result is walked below as one sequence of samples.
        const auto ir = stereoImpulseResponse (*processor, length, block);
        // Releasing after each preset means the next prepareToPlay starts from a freshly prepared
        // processor.
        processor->releaseResources();

        // Steps up one semitone at a time from the lowest to the highest checked frequency,
        // inclusive where the ratio lands exactly.
        for (double f = lowest; f <= highest; f *= std::pow (2.0, 1.0 / 12.0))
        {
            // A single-frequency Fourier sum: each sample is multiplied by e^(-j 2 pi f n / rate),
            // built by repeated multiplication with step rather than a call per sample.
            std::complex<double> sum = 0.0, phasor = 1.0;
            const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / rate);
            for (const float x : ir)
            {
                sum += (double) x * phasor;
                phasor *= step;
            }
            // The magnitude of the sum is the gain at f, in dB.
            const double db = 20.0 * std::log10 (std::abs (sum));
            // For Vocal - Male Lead, the boosts add up to 6.5 dB and the cuts to -2.5 dB, so every
            // point must lie between -3.5 and 7.5 dB.
            EXPECT_LE (db, boosts + 1.0) << f << " Hz";
            EXPECT_GE (db, cuts - 1.0) << f << " Hz";
        }
    }
}

TEST_F (PresetManagerTest, LoadingBringsTheDisplayEngineInStep)
{
    manager->rescan();
    // The factory table puts Master - Tilt Bright at position 9.
    ASSERT_TRUE (manager->loadPreset (manager->presets[9])); // Master - Tilt Bright
    const auto& engine = processor->displayEngine;
    // Type, gain and Q are read back from the display engine, so a load must reach it and not only
    // the parameters.
    EXPECT_EQ (engine.getBandFilterType (34), 1);
    EXPECT_NEAR (engine.getBandGain (34), -1.0f, 1.0e-4f);
    EXPECT_EQ (engine.getBandFilterType (86), 2);
    EXPECT_NEAR (engine.getBandGain (86), 1.0f, 1.0e-4f);
    EXPECT_NEAR (engine.getBandQ (86), 0.707, 1.0e-3);

    // Loading Init afterwards puts band 34 back to type 0 and 0 dB, so the display engine follows
    // every load and not only the first.
    ASSERT_TRUE (manager->loadPreset (manager->presets[0])); // Init
    EXPECT_EQ (engine.getBandFilterType (34), 0);
    EXPECT_NEAR (engine.getBandGain (34), 0.0f, 1.0e-4f);
}

// A preset is a whole sound: Init puts every band, global, the routing and the on switch back to
// their defaults; only the selection (not part of a sound) stays.
TEST_F (PresetManagerTest, InitResetsTheWholeSoundButKeepsTheSelection)
{
    // Every global is moved away from its default, together with the selected band and the on
    // switch.
    set (ParamIDs::mix, 0.3f);
    set (ParamIDs::eqMode, 3.0f);
    set (ParamIDs::vintageConsole, 2.0f);
    set (ParamIDs::punchySustain, 0.8f);
    set (ParamIDs::shelfDip, 0.2f);
    set (ParamIDs::selectedBand, 17.0f);
    set (ParamIDs::active, 0.0f);
    // Q 9 on band 100 must come back to the default 4.318, which expectBands checks.
    set (LucentWeaverProcessor::getBandQParamID (100), 9.0f);
    // Routes band 30 to channel 2 and bypasses band 31 through one routing update, which Init must
    // undo.
    processor->settings.setRouting ([]
                                    {
                                        EngineSync::Routing r;
                                        r.channel[30] = 2;
                                        r.bypass[31] = true;
                                        return r;
                                    }());

    manager->rescan();
    ASSERT_TRUE (manager->loadPreset (manager->presets[0]));
    // With an empty list, every band is expected at its defaults, including band 30 back on
    // channel 0.
    expectBands ({});
    EXPECT_FLOAT_EQ (real (ParamIDs::mix), 1.0f);
    EXPECT_EQ (real (ParamIDs::eqMode), 0.0f);
    EXPECT_EQ (real (ParamIDs::vintageConsole), 0.0f);
    EXPECT_NEAR (real (ParamIDs::punchySustain), 0.6f, 1e-6f);
    EXPECT_NEAR (real (ParamIDs::shelfDip), 0.5f, 1e-6f);
    // The selected band stays at 17; it is not part of a sound.
    EXPECT_EQ (real (ParamIDs::selectedBand), 17.0f);
    EXPECT_EQ (real (ParamIDs::active), 1.0f);
    EXPECT_FALSE (processor->audioEngine.isBandBypassed (31));
    EXPECT_FALSE (processor->displayEngine.isBandBypassed (31));
    // Init's snapshot matches the sound just applied.
    EXPECT_FALSE (manager->hasChangedSinceSnapshot());
}

// Checks that only the first Global element counts and that globals it omits fall back to their
// defaults.
TEST_F (PresetManagerTest, GlobalElementSetsOnlyTheAttributesItHas)
{
    set (ParamIDs::shelfDip, 0.2f);
    // The second Global element's mix of 0.9 must be ignored.
    apply (R"(<WrenPreset><Global mix="0.25" eqMode="4" vintageConsole="9"/><Global mix="0.9"/></WrenPreset>)");
    EXPECT_NEAR (real (ParamIDs::mix), 0.25f, 1e-6f);       // the first Global only
    EXPECT_EQ (real (ParamIDs::eqMode), 4.0f);
    // vintageConsole 9 ends at 2, the top of its range.
    EXPECT_EQ (real (ParamIDs::vintageConsole), 2.0f);      // clamped by the range
    // shelfDip was set to 0.2 before the apply, but every apply starts from defaults, so it reads
    // 0.5.
    EXPECT_NEAR (real (ParamIDs::shelfDip), 0.5f, 1e-6f);   // absent: its default
    EXPECT_NEAR (real (ParamIDs::punchySustain), 0.6f, 1e-6f);
}

// One Band element per case, applied to a sound where band 5 is shaped and routed: every
// preset load starts from defaults, so "nothing" means all bands at their defaults.
TEST_F (PresetManagerTest, BandElementsAreValidatedAndClamped)
{
    // A Band element, the bands it should leave shaped, and the channels it should leave set.
    struct Case { const char* band; std::vector<BandSetting> expected; std::map<int, int> channels; };
    // The clamped cases show these ranges: gain up to 12 dB, Q from 0.5 to 20, type from 0 to 7,
    // slope from 0 to 1 and channel up to 2. A non-number or non-finite value gives the lower
    // bound or the default.
    const Case cases[] = {
        { R"(<Band idx="121" gain="5"/>)", {}, {} },
        { R"(<Band idx="-1" gain="5"/>)", {}, {} },
        { R"(<Band gain="5"/>)", {}, {} },
        { R"(<Band idx="4294967296" gain="5"/>)", {}, {} },              // must not wrap onto band 0
        { R"(<Band idx="12" ch="7"/>)", {}, { { 12, 2 } } },
        { R"(<Band idx="12" ch="-3"/>)", {}, {} },
        { R"(<Band idx="30" ch="1" gain="2"/>)", { { 30, 0, 2.0f, 4.318f, 0 } }, { { 30, 1 } } },
        { R"(<Band idx=" 7abc" gain="-3.5"/>)", { { 7, 0, -3.5f, 4.318f, 0 } }, {} },
        { R"(<Band idx="8" gain="40" q="0.01" type="12" slope="3"/>)", { { 8, 7, 12.0f, 0.5f, 1.0f } }, {} },
        { R"(<Band idx="9" gain="nan" q="inf" type="-inf" slope="abc"/>)", { { 9, 0, 0.0f, 20.0f, 0.0f } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.band);
        // Before each case, band 5 is set to 6 dB on channel 2 in both engines. expectBands then
        // demands its defaults, which shows that each apply starts from a reset sound.
        set (LucentWeaverProcessor::getBandParamID (5), 6.0f);
        processor->audioEngine.exchangeBandChannel (5, 2);
        processor->displayEngine.exchangeBandChannel (5, 2);

        // Each Band element is wrapped in a bare root, so no Global element is involved.
        apply (juce::String ("<WrenPreset>") + c.band + "</WrenPreset>");
        expectBands (c.expected, c.channels);
    }
}

// Fills the folder with good, malformed, foreign and oversized files and checks which ones are
// listed, in what order, and with what names.
TEST_F (PresetManagerTest, UserFolderIsListedSortedAndBadFilesAreSkipped)
{
    // Files are listed by preset name, not by file name: z.wrenpreset comes first because it holds
    // "Alpha".
    writeUserFile ("b.wrenpreset", R"(<WrenPreset name="beta"/>)");
    writeUserFile ("z.wrenpreset", R"(<WrenPreset name="Alpha" category="Mixing"/>)");
    writeUserFile ("a.wrenpreset", R"(<WrenPreset name="alpha2"/>)");
    // With no name attribute the name comes from the file name, here "My Tone", and the category
    // defaults to "User".
    writeUserFile ("My Tone.wrenpreset", R"(<WrenPreset schema="1"><Band idx="3" gain="1"/></WrenPreset>)");
    // The root tag is matched regardless of case, and leading bytes, an XML declaration and CRLF
    // line ends are accepted before it.
    writeUserFile ("lower.wrenpreset", juce::String::fromUTF8 ("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wrenpreset name=\"Lower Case Root\"/>"));
    // Text that is not XML, another root tag, an empty file and a wrong extension are all left out
    // of the list.
    writeUserFile ("broken.wrenpreset", "not XML: <WrenPreset name=\"broken\"/>");
    writeUserFile ("foreign.wrenpreset", R"(<PARAMETERS name="foreign"/>)");
    writeUserFile ("empty.wrenpreset", "");
    writeUserFile ("notes.txt", R"(<WrenPreset name="wrong extension"/>)");
    // Never handed to JUCE's parser: a processing instruction before text inside an element
    // (which it never returns from) and a document type declaration.
    writeUserFile ("pi.wrenpreset", R"(<?xml version="1.0"?><WrenPreset name="pi"><?x?>text</WrenPreset>)");
    // A file with a document type declaration is refused and does not appear in the list.
    writeUserFile ("dtd.wrenpreset", R"(<!DOCTYPE x [<!ENTITY a "&a;&a;">]><WrenPreset name="&a;"/>)");
    // A character reference cut off at the end of the file also keeps the file out of the list.
    writeUserFile ("unterminated.wrenpreset", R"(<WrenPreset name="cut">&#x)");
    // Cut off mid-write: inside the root's start tag (which JUCE's parser takes as a whole
    // document) and after a band.
    writeUserFile ("cut-in-root.wrenpreset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WrenPreset schema=\"1\" name=\"Cut\"");
    writeUserFile ("cut-after-band.wrenpreset", "<WrenPreset name=\"Cut 2\">\r\n  <Band idx=\"3\" gain=\"1.0\"/>\r\n");
    // 24 is the byte length of the literal. The bytes in its name do not form valid text, and the
    // expected count shows that this file is skipped.
    ASSERT_TRUE (folder.getChildFile ("overlong.wrenpreset").replaceWithData ("<WrenPreset name=\" \xc0\x96\"/>", 24));
    // Latin-1 text is not UTF-8 at all: read as Windows-1252, as JUCE reads such files.
    ASSERT_TRUE (folder.getChildFile ("latin1.wrenpreset").replaceWithData ("<WrenPreset name=\"Caf\xe9\"/>", 25));
    // About a megabyte of comment; the expected count shows this file is skipped.
    writeUserFile ("huge.wrenpreset", "<WrenPreset name=\"huge\"><!--" + juce::String::repeatedString ("x", 1 << 20) + "--></WrenPreset>");
    // A file in a subfolder is not scanned.
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("sub/deep.wrenpreset").replaceWithText (R"(<WrenPreset name="deep"/>)"));

    manager->rescan();
    // 19 factory entries, followed by the 6 readable user files.
    ASSERT_EQ (manager->presets.size(), kFactory.size() + 6);
    for (size_t k = 0; k < kFactory.size(); ++k)
        EXPECT_TRUE (manager->presets[k].isFactory);

    struct Expected { const char* name; const char* category; const char* file; };
    // The order shows the sort ignores case: "beta" comes before the name listed fourth, although
    // a capital letter sorts before "b" by code point.
    const Expected expected[] = {
        { "Alpha", "Mixing", "z.wrenpreset" },
        { "alpha2", "User", "a.wrenpreset" },
        { "beta", "User", "b.wrenpreset" },
        { "Caf\xc3\xa9", "User", "latin1.wrenpreset" },
        { "Lower Case Root", "User", "lower.wrenpreset" },
        { "My Tone", "User", "My Tone.wrenpreset" },
    };
    const auto users = userEntries();
    ASSERT_EQ (users.size(), std::size (expected));
    for (size_t k = 0; k < users.size(); ++k)
    {
        EXPECT_EQ (users[k]->name, juce::String::fromUTF8 (expected[k].name));
        EXPECT_EQ (users[k]->category, juce::String (expected[k].category));
        EXPECT_EQ (users[k]->file, folder.getChildFile (expected[k].file));
        // User entries carry no resource index.
        EXPECT_EQ (users[k]->resourceIndex, -1);
    }

    // A user entry loads from its file.
    ASSERT_TRUE (manager->loadPreset (*users[5]));
    expectBands ({ { 3, 0, 1.0f, 4.318f, 0 } });
    EXPECT_EQ (manager->currentName, "My Tone");
}

// Three user presets with the same name keep the order in which the folder listing returned them,
// so ties are never reordered.
TEST_F (PresetManagerTest, SameNamedUserPresetsKeepTheFolderListingOrder)
{
    for (auto* file : { "one.wrenpreset", "two.wrenpreset", "three.wrenpreset" })
        writeUserFile (file, R"(<WrenPreset name="Same"/>)");

    // The listing is taken with the same non-recursive wildcard search that fixes the expected
    // order.
    const auto listing = folder.findChildFiles (juce::File::findFiles, false, "*.wrenpreset");
    manager->rescan();
    const auto users = userEntries();
    ASSERT_EQ (users.size(), (size_t) listing.size());
    for (size_t k = 0; k < users.size(); ++k)
        EXPECT_EQ (users[k]->file, listing[(int) k]);
}

// Entries that cannot be read must leave the sound, and the current name, as they were.
TEST_F (PresetManagerTest, UnreadableEntriesChangeNothing)
{
    // Band 10 at 4 dB is the marker that must survive every failed load below.
    set (LucentWeaverProcessor::getBandParamID (10), 4.0f);

    // Resource index 1000 lies past the embedded resources, so read returns null and the load
    // fails.
    PresetFile::Entry pastTheEnd;
    pastTheEnd.isFactory = true;
    pastTheEnd.resourceIndex = 1000;
    EXPECT_EQ (PresetFile::read (pastTheEnd), nullptr);
    EXPECT_FALSE (manager->loadPreset (pastTheEnd));

    PresetFile::Entry typeface; // a resource that is not a preset
    typeface.isFactory = true;
    typeface.resourceIndex = 1;
    EXPECT_FALSE (manager->loadPreset (typeface));

    // A file entry whose file does not exist.
    PresetFile::Entry missing;
    missing.file = folder.getChildFile ("gone.wrenpreset");
    EXPECT_FALSE (manager->loadPreset (missing));

    // The wrong root tag is refused, even though its band would have set band 10 to 0 dB.
    writeUserFile ("foreign.wrenpreset", R"(<Other><Band idx="10" gain="0"/></Other>)");
    PresetFile::Entry foreign;
    foreign.file = folder.getChildFile ("foreign.wrenpreset");
    EXPECT_FALSE (manager->loadPreset (foreign));

    // Still 4 dB: no failed load applied anything, and no name was recorded.
    EXPECT_NEAR (real (LucentWeaverProcessor::getBandParamID (10)), 4.0f, 1e-5f);
    EXPECT_TRUE (manager->currentName.isEmpty());
}

// Saves a sound where only band 40 and the mix differ from their defaults, then reads back the
// file that was written.
TEST_F (PresetManagerTest, SavingWritesTheGlobalsAndOnlyShapedOrRoutedBands)
{
    set (LucentWeaverProcessor::getBandParamID (40), 3.0f);
    set (ParamIDs::mix, 0.42f);

    // Surrounding spaces are trimmed, both from the file name and from the name stored inside.
    ASSERT_TRUE (manager->saveCurrentAsUserPreset ("  Only Forty  "));
    const auto file = folder.getChildFile ("Only Forty.wrenpreset");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    // The file starts with an XML declaration and CRLF, the same form the listing test accepts.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "WrenPreset");
    EXPECT_EQ (xml->getStringAttribute ("schema"), "1");
    EXPECT_EQ (xml->getStringAttribute ("name"), "Only Forty");
    EXPECT_EQ (xml->getStringAttribute ("category"), "User");
    // Two children: Global and the single shaped band. Unchanged bands are not written.
    EXPECT_EQ (xml->getNumChildElements(), 2);

    const auto* global = xml->getChildByName ("Global");
    ASSERT_NE (global, nullptr);
    EXPECT_EQ (global->getStringAttribute (ParamIDs::mix), "0.42");
    // Values are written as real numbers in the parameters' own units, such as "0.42" for mix and
    // "0.0" for eqMode.
    EXPECT_EQ (global->getStringAttribute (ParamIDs::eqMode), "0.0");
    EXPECT_EQ (global->getStringAttribute (ParamIDs::punchySustain), "0.6");

    const auto* band = xml->getChildByName ("Band");
    ASSERT_NE (band, nullptr);
    EXPECT_EQ (band->getStringAttribute ("idx"), "40");
    EXPECT_EQ (band->getStringAttribute ("gain"), "3.0");
    EXPECT_EQ (band->getStringAttribute ("q"), "4.318");
    EXPECT_EQ (band->getStringAttribute ("type"), "0.0");
    EXPECT_EQ (band->getStringAttribute ("slope"), "0.0");
    // Channel 0 is left out, so only routed bands carry ch.
    EXPECT_FALSE (band->hasAttribute ("ch"));

    // Only after the write: listed, current, named in the state, snapshot matching the sound.
    EXPECT_NE (manager->findPreset ("Only Forty"), nullptr);
    EXPECT_EQ (manager->currentName, "Only Forty");
    EXPECT_EQ (processor->apvts.state.getProperty ("wrenPresetName").toString(), "Only Forty");
    EXPECT_FALSE (manager->hasChangedSinceSnapshot());
    // Any parameter change after the save differs from the snapshot.
    set (LucentWeaverProcessor::getBandParamID (40), 2.0f);
    EXPECT_TRUE (manager->hasChangedSinceSnapshot());

    // A band that is only routed is written too, with its routing.
    processor->displayEngine.exchangeBandChannel (77, 1);
    ASSERT_TRUE (manager->saveCurrentAsUserPreset ("Routed"));
    const auto routed = juce::parseXML (folder.getChildFile ("Routed.wrenpreset"));
    ASSERT_NE (routed, nullptr);
    // Global, band 40 (still shaped at 2 dB) and band 77, which is only routed.
    EXPECT_EQ (routed->getNumChildElements(), 3);
    const auto* routedBand = routed->getChildElement (2);
    EXPECT_EQ (routedBand->getStringAttribute ("idx"), "77");
    EXPECT_EQ (routedBand->getStringAttribute ("ch"), "1");
}

// Saves a sound that touches every kind of band parameter, a global and routing, resets it with
// Init, reloads the saved preset and compares everything.
TEST_F (PresetManagerTest, SavedPresetLoadsBackTheSameSound)
{
    set (LucentWeaverProcessor::getBandParamID (3), -2.3f);
    set (LucentWeaverProcessor::getBandQParamID (3), 7.777f);
    set (LucentWeaverProcessor::getBandTypeParamID (3), 5.0f);
    set (LucentWeaverProcessor::getBandSlopeParamID (3), 0.57f);
    // Band 120, the last band, is shaped by type alone, so a band with 0 dB gain is still written.
    set (LucentWeaverProcessor::getBandTypeParamID (120), 3.0f);
    set (ParamIDs::eqMode, 4.0f);
    set (ParamIDs::punchySustain, 0.77f);
    processor->displayEngine.exchangeBandChannel (3, 2);

    // Normalized values of every parameter, in the processor's parameter order.
    std::vector<float> before;
    for (auto* p : processor->getParameters())
        before.push_back (p->getValue());

    ASSERT_TRUE (manager->saveCurrentAsUserPreset ("Round Trip"));
    manager->rescan();
    ASSERT_TRUE (manager->loadPreset (manager->presets[0])); // Init
    set (ParamIDs::eqMode, 0.0f);

    const auto* saved = manager->findPreset ("Round Trip");
    ASSERT_NE (saved, nullptr);
    ASSERT_TRUE (manager->loadPreset (*saved));

    const auto params = processor->getParameters();
    for (int k = 0; k < params.size(); ++k)
        EXPECT_EQ (params[k]->getValue(), before[(size_t) k]) << params[k]->getName (64);
    // The routing was set in the display engine only and is loaded into both engines.
    EXPECT_EQ (processor->audioEngine.getBandChannel (3), 2);
    EXPECT_EQ (processor->displayEngine.getBandChannel (3), 2);
}

// Whatever is typed, the preset lands directly in the folder under a file name of at most 128
// bytes before the extension, keeps its full name inside, and is listed under that name.
TEST_F (PresetManagerTest, SaveNamesStayInsideTheFolder)
{
    // 200 one-byte characters.
    const auto x200 = juce::String::repeatedString ("x", 200);
    const auto e200 = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200);      // 2 bytes each
    // 100 three-byte characters. 42 of them make 126 bytes, while 43 would make 129, past the
    // 128-byte cap.
    const auto water100 = juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\xb0\xb4"), 100); // 3 bytes each

    struct Case { juce::String typed, fileName; };
    // Path separators, colons, angle brackets, control characters and leading tildes and spaces
    // are dropped. Dots are kept, so ".." becomes "...wrenpreset".
    const Case cases[] = {
        { "::", ".wrenpreset" },                                    // only removed characters
        { "../../escape", "....escape.wrenpreset" },
        { "a/b\\c", "abc.wrenpreset" },
        { "Tone & <Grit>", "Tone & Grit.wrenpreset" },
        { "~Tone", "Tone.wrenpreset" },                             // not the home folder
        { "~/.bashrc", ".bashrc.wrenpreset" },
        { "~~ ~ Deep", "Deep.wrenpreset" },
        { "..", "...wrenpreset" },
        { ". dotted .", ". dotted ..wrenpreset" },
        { "Line\nBreak\tTab\x7f", "LineBreakTab.wrenpreset" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x99\xab"), juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x99\xab.wrenpreset") },
        { x200, x200.substring (0, 128) + ".wrenpreset" },
        { e200, e200.substring (0, 64) + ".wrenpreset" },
        { water100, water100.substring (0, 42) + ".wrenpreset" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (manager->saveCurrentAsUserPreset (c.typed));
        const auto file = folder.getChildFile (c.fileName);
        ASSERT_TRUE (file.existsAsFile());
        // The file sits directly in the folder, whatever separators or ".." the name contained.
        EXPECT_EQ (file.getParentDirectory(), folder);
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        // The full trimmed name is kept inside the file, even when the file name was cut or
        // stripped.
        EXPECT_EQ (xml->getStringAttribute ("name"), c.typed.trim());

        const auto* listed = manager->findPreset (c.typed.trim());
        ASSERT_NE (listed, nullptr);
        EXPECT_EQ (listed->file, file);
    }
    // One file per case, counted recursively, so nothing was written into a subfolder.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), (int) std::size (cases));
    // Nothing was written beside the folder, in its parent.
    EXPECT_EQ (folder.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 0);
}

// Different presets whose file names come out the same each get their own file; saving a preset
// again under its own name replaces its file.
TEST_F (PresetManagerTest, SavesNeverOverwriteAnotherPreset)
{
    // 200 characters. Both long names agree in their first 128, so they share a cut file name.
    const auto longName = juce::String::repeatedString ("Long ", 40);
    const auto cut = (longName + "One").substring (0, 128);
    // A file with the preset extension that is not a preset; it must survive.
    writeUserFile ("Notes.wrenpreset", "my notes, not a preset");
    // Without a name attribute this file is listed as "Plain".
    writeUserFile ("Plain.wrenpreset", R"(<WrenPreset schema="1"><Band idx="9" gain="1"/></WrenPreset>)"); // listed as "Plain"

    struct Step { juce::String name; float gain; juce::String fileName; };
    // "AB" and "A:B" map to the same file name as "A/B" but are different presets, so they get "
    // (2)" and " (3)". Saving "A/B" again finds its own file and replaces it.
    const Step steps[] = {
        { "A/B", 1.0f, "AB.wrenpreset" },
        { "AB", 2.0f, "AB (2).wrenpreset" },                   // a different preset in AB.wrenpreset
        { "A:B", 3.0f, "AB (3).wrenpreset" },
        { "A/B", 4.0f, "AB.wrenpreset" },                       // the same preset again: replaced
        { "AB", 5.0f, "AB (2).wrenpreset" },
        { longName + "One", 6.0f, cut + ".wrenpreset" },        // both cut to the same 128 bytes
        { longName + "Two", 7.0f, cut + " (2).wrenpreset" },
        { "Notes", 8.0f, "Notes (2).wrenpreset" },              // not a preset: left alone
        { "Plain", 9.0f, "Plain.wrenpreset" },                  // listed under this name: replaced
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // A distinct gain per step shows later which save each file holds.
        set (LucentWeaverProcessor::getBandParamID (20), step.gain);
        ASSERT_TRUE (manager->saveCurrentAsUserPreset (step.name));
        EXPECT_TRUE (folder.getChildFile (step.fileName).existsAsFile());
    }

    // Every name is listed once, with the sound it was last saved with.
    manager->rescan();
    const std::pair<juce::String, float> expected[] = {
        { "A/B", 4.0f }, { "AB", 5.0f }, { "A:B", 3.0f }, { longName + "One", 6.0f }, { longName + "Two", 7.0f },
        { "Notes", 8.0f }, { "Plain", 9.0f },
    };
    EXPECT_EQ (userEntries().size(), std::size (expected));
    for (const auto& [name, gain] : expected)
    {
        SCOPED_TRACE (name);
        const auto* info = manager->findPreset (name);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->file.getParentDirectory(), folder);
        ASSERT_TRUE (manager->loadPreset (*info));
        EXPECT_NEAR (real (LucentWeaverProcessor::getBandParamID (20)), gain, 1.0e-4f);
    }
    // The file that is not a preset is untouched.
    EXPECT_EQ (folder.getChildFile ("Notes.wrenpreset").loadFileAsString(), "my notes, not a preset");
}

// Saves that fail, or have no name, must change neither the folder, the list, the name, nor the
// snapshot.
TEST_F (PresetManagerTest, FailedOrEmptySavesChangeNothing)
{
    manager->rescan();
    // Index 3 is Kick - Punch & Click, whose name and snapshot must survive the failed saves.
    ASSERT_TRUE (manager->loadPreset (manager->presets[3]));
    const auto snapshot = manager->snapshot;
    const auto listed = manager->presets.size();

    // A name of only spaces trims to empty: refused before the folder is created.
    EXPECT_FALSE (manager->saveCurrentAsUserPreset ("   "));
    EXPECT_FALSE (folder.exists());

    // The folder's place is taken by a file: it cannot be created.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    // A file now takes the folder's path, so creating the folder fails.
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    EXPECT_FALSE (manager->saveCurrentAsUserPreset ("Blocked"));

    // A folder that exists but takes no files, even for root.
    PresetManager unwritable (*processor, juce::File ("/proc/self"));
    EXPECT_FALSE (unwritable.saveCurrentAsUserPreset ("Blocked"));
    // A failed save does not set the name of the manager that tried it.
    EXPECT_TRUE (unwritable.currentName.isEmpty());

    EXPECT_EQ (manager->currentName, "Kick - Punch & Click");
    EXPECT_EQ (processor->apvts.state.getProperty ("wrenPresetName").toString(), "Kick - Punch & Click");
    EXPECT_EQ (manager->snapshot, snapshot);
    EXPECT_EQ (manager->presets.size(), listed);
}

// Builds the snapshot from XML alone and checks its layout, without touching the parameters.
TEST_F (PresetManagerTest, SnapshotFollowsThePresetNotTheParameters)
{
    set (LucentWeaverProcessor::getBandParamID (19), -5.0f);
    // Band 500 lies outside 0..120 and leaves no trace in the snapshot.
    const auto xml = juce::parseXML (R"(<WrenPreset><Global shelfDip="0.9"/><Band idx="19" gain="3"/><Band idx="500" gain="3"/></WrenPreset>)");
    manager->captureSnapshotFromXml (*xml);
    ASSERT_EQ (manager->snapshot.size(), (size_t) PresetManager::kNumSnapshotValues);

    // Layout: 5 globals (mix, eqMode, vintageConsole, punchySustain, shelfDip), then gain, Q, type
    // and slope for each band, all normalized. That makes 5 + 4 * 121 = 489 values.
    std::vector<float> expected;
    for (auto* id : { ParamIDs::mix, ParamIDs::eqMode, ParamIDs::vintageConsole, ParamIDs::punchySustain, ParamIDs::shelfDip })
        expected.push_back (param (id).getDefaultValue());
    expected[4] = param (ParamIDs::shelfDip).convertTo0to1 (0.9f);
    for (int i = 0; i < kBands; ++i)
        for (const auto& id : { LucentWeaverProcessor::getBandParamID (i), LucentWeaverProcessor::getBandQParamID (i),
                                LucentWeaverProcessor::getBandTypeParamID (i), LucentWeaverProcessor::getBandSlopeParamID (i) })
            expected.push_back (param (id).getDefaultValue());
    // Band 19's gain sits at 5 + 4 * 19 = 81.
    expected[5 + 4 * 19] = param (LucentWeaverProcessor::getBandParamID (19)).convertTo0to1 (3.0f);
    EXPECT_EQ (manager->snapshot, expected);
    // The parameters are untouched.
    EXPECT_NEAR (real (LucentWeaverProcessor::getBandParamID (19)), -5.0f, 1e-5f);
}

// A name stored in the state is matched against the list to restore the current preset and its
// snapshot, without applying anything.
TEST_F (PresetManagerTest, CurrentPresetIsRestoredFromTheState)
{
    manager->rescan();
    set (LucentWeaverProcessor::getBandParamID (50), 1.0f);

    // Only the state property changes. restoreCurrentFromState then reads it.
    processor->apvts.state.setProperty ("wrenPresetName", "Utility - Mud Cut", nullptr);
    manager->restoreCurrentFromState();
    EXPECT_EQ (manager->currentName, "Utility - Mud Cut");
    ASSERT_EQ (manager->snapshot.size(), (size_t) PresetManager::kNumSnapshotValues);
    // Mud Cut sets band 46 to -3 dB; in the snapshot that is entry 5 + 4 * 46 = 189.
    EXPECT_EQ (manager->snapshot[5 + 4 * 46], param (LucentWeaverProcessor::getBandParamID (46)).convertTo0to1 (-3.0f));
    EXPECT_NEAR (real (LucentWeaverProcessor::getBandParamID (50)), 1.0f, 1e-5f); // untouched
    // Band 50 at 1 dB differs from the preset's default, so the sound counts as changed.
    EXPECT_TRUE (manager->hasChangedSinceSnapshot());

    // A name that differs only in case finds no preset: the name is kept, the snapshot is left
    // empty, and an empty snapshot reports no change.
    processor->apvts.state.setProperty ("wrenPresetName", "utility - mud cut", nullptr); // exact match only
    manager->restoreCurrentFromState();
    EXPECT_EQ (manager->currentName, "utility - mud cut");
    EXPECT_TRUE (manager->snapshot.empty());
    EXPECT_FALSE (manager->hasChangedSinceSnapshot());
}

// The host's program list is the factory presets in the preset bar's order after a first that
// changes nothing, and choosing a program sets exactly what choosing the preset in the bar sets,
// from any sound, as one undo step.
TEST_F (PresetManagerTest, EveryFactoryProgramSetsWhatThePresetBarSets)
{
    // Compares a processor that owns a FactoryPrograms list with the fixture's processor, loaded
    // through the manager.
    manager->rescan();
    LucentWeaverProcessor hosted (nullptr, [] (LucentWeaverProcessor& p) -> std::unique_ptr<ProgramList>
                                  { return std::make_unique<FactoryPrograms> (p); });
    // Program 0 plus the 19 factory presets.
    ASSERT_EQ (hosted.getNumPrograms(), 20);
    EXPECT_EQ (hosted.getProgramName (0), "Current sound");

    // The factory entries are the first 19 in the manager's list.
    for (int i = 0; i < 19; ++i)
    {
        const auto& entry = manager->presets[(size_t) i];
        SCOPED_TRACE (entry.name.toStdString());
        ASSERT_TRUE (entry.isFactory);
        EXPECT_EQ (hosted.getProgramName (i + 1), entry.name);

        // Both processors get the same disturbed globals and routing, with different bands each
        // round, so any leftovers would differ between them.
        for (auto* p : { processor.get(), &hosted })
        {
            for (const auto& [id, value] : { std::pair { ParamIDs::eqMode, 1.0f }, { ParamIDs::mix, 0.4f }, { ParamIDs::active, 0.0f },
                                             { ParamIDs::shelfDip, 0.1f } })
                p->settings.setOnce (p->settings.global (id), value);
            EngineSync::Routing r;
            r.channel[(size_t) (i + 10)] = 1;
            r.bypass[(size_t) (i + 20)] = true;
            p->settings.setRouting (r);
        }
        ASSERT_TRUE (manager->loadPreset (entry));
        // Selecting the host program must match the preset bar's load exactly.
        hosted.setCurrentProgram (i + 1);
        EXPECT_EQ (hosted.getCurrentProgram(), i + 1);

        // Compares normalized values of every parameter, in parameter order.
        for (int k = 0; k < ParamIDs::kNumParams; ++k)
            EXPECT_EQ (hosted.getParameters()[k]->getValue(), processor->getParameters()[k]->getValue())
                << ParamIDs::idAtIndex (k);
        EXPECT_EQ (hosted.settings.routing(), processor->settings.routing());
        EXPECT_EQ (hosted.apvts.state.getProperty ("wrenPresetName").toString(), entry.name);

        // One step: undo goes back to the routed, switched-off sound.
        ASSERT_TRUE (hosted.settings.history().undo());
        EXPECT_EQ (hosted.settings.global (ParamIDs::active)->getValue(), 0.0f);
        EXPECT_TRUE (hosted.settings.routing().bypass[(size_t) (i + 20)]);
    }
}

// Hosts select the first program when they load a session, and some send the program they saved:
// neither changes a restored sound.
TEST_F (PresetManagerTest, ASessionPlaysAsSavedWhateverProgramTheHostSelectsOnLoad)
{
    // Every processor here gets its own FactoryPrograms list.
    const auto programs = [] (LucentWeaverProcessor& p) -> std::unique_ptr<ProgramList> { return std::make_unique<FactoryPrograms> (p); };
    LucentWeaverProcessor first (nullptr, programs);
    // Selects program 3, then changes band 70, so the saved sound no longer equals that program.
    first.setCurrentProgram (3);
    first.settings.setOnce (first.settings.band (ParamIDs::BandGain, 70), 5.0f);
    juce::MemoryBlock saved;
    first.getStateInformation (saved);

    // 0 is the program a host selects on load, and 3 the program the state was saved with.
    for (const int selected : { 0, 3 })
    {
        LucentWeaverProcessor restored (nullptr, programs);
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        // The restored state reports program 3 again.
        EXPECT_EQ (restored.getCurrentProgram(), 3);
        restored.setCurrentProgram (selected);
        // Band 70 keeps its saved 5 dB whichever program is then selected.
        EXPECT_FLOAT_EQ (restored.settings.bandValue (ParamIDs::BandGain, 70), 5.0f) << "program " << selected;
    }
}
