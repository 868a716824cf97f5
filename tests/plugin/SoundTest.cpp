// A whole sound as the one currency: what a match fit sets reads back from the preset file it is
// written as, value for value, and plays the same applied either way.

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/match/MatchSound.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

TEST (Sound, AMatchReadsBackFromThePresetFileItIsWrittenAs)
{
    MatchFit::Result fit;
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        fit.gains[(size_t) b] = 0.137f * (float) (b % 17) - 1.1f;   // off the parameter's 0.1 dB steps
    const auto sound = MatchSound::fromFit (fit);

    const auto xml = PresetFile::encode (sound, "Matched", "User");
    ASSERT_TRUE (PresetFile::check (xml.get(), "encoded").wasOk());
    const auto decoded = PresetFile::decode (*xml);
    ASSERT_TRUE (decoded.has_value());
    // What the match sets reads back; what it leaves, a preset file resets to its default.
    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        if (sound.globals[(size_t) g])
            EXPECT_EQ (decoded->globals[(size_t) g], sound.globals[(size_t) g]) << ParamIDs::kPresetGlobals[g];
        else
            EXPECT_TRUE (decoded->globals[(size_t) g].has_value()) << ParamIDs::kPresetGlobals[g];
    EXPECT_EQ (decoded->bands, sound.bands);
    EXPECT_EQ (decoded->entriesApplied, 1 + ParamIDs::kNumBands);

    // Applied through the write path, and through the preset manager from the file: the same
    // parameters, every one.
    LucentWeaverProcessor direct, fromFile;
    direct.settings.applySound (sound);
    PresetManager (fromFile, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vela-sound-test"))
        .applyXml (*xml);
    for (int i = 0; i < direct.getParameters().size(); ++i)
        ASSERT_EQ (direct.getParameters()[i]->getValue(), fromFile.getParameters()[i]->getValue()) << "parameter " << i;
}

// A sound that sets no global writes no Global element: an empty one would be an entry that sets
// nothing, and a file of nothing else is refused.
TEST (Sound, ABandOnlySoundIsAPresetTheToolsAccept)
{
    Sound sound;
    sound.bands[12][ParamIDs::BandGain] = 3.0f;
    const auto xml = PresetFile::encode (sound, "Band only", "User");
    EXPECT_EQ (xml->getChildByName (PresetFile::kGlobalTag), nullptr);
    EXPECT_TRUE (PresetFile::check (xml.get(), "encoded").wasOk());
}
