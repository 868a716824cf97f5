// What a value field accepts: every kind of setting with and without units, note names with sharps
// and flats at the octave limits, values brought into range, and text that is refused.

#include "editor/graph/GraphOverlays.h"
#include "editor/typing/ValueParser.h"
#include "engine/BandLimits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using K = ValueParser::Kind;

struct Case
{
    K kind;
    const char* text;
    bool ok;
    double value;
    bool clamped;
};

// Expected bands come from A4 = 440 Hz = band 53 and E0 = band 0, counted in semitones by hand.
const Case cases[] = {
    { K::Gain, "-3", true, -3.0, false },
    { K::Gain, "-3 dB", true, -3.0, false },
    { K::Gain, "+2.5", true, 2.5, false },
    { K::Gain, "4dB", true, 4.0, false },
    { K::Gain, "-20", true, -12.0, true },
    { K::Gain, "15 db", true, 12.0, true },
    { K::Gain, "loud", false, 0.0, false },
    { K::Gain, "", false, 0.0, false },
    { K::Gain, "3-", false, 0.0, false },
    { K::Gain, "1.2.3", false, 0.0, false },
    { K::Frequency, "440", true, 53, false },
    { K::Frequency, "440 Hz", true, 53, false },
    { K::Frequency, "1k", true, 53 + 14, false },      // 1000 Hz: 14.2 semitones above A4
    { K::Frequency, "1.2 kHz", true, 53 + 17, false }, // 1200 Hz: 17.4 semitones above A4
    { K::Frequency, "A4", true, 53, false },
    { K::Frequency, "a4", true, 53, false },
    { K::Frequency, "C#3", true, 53 - 20, false },     // C#3 is 20 semitones below A4
    { K::Frequency, "Db5", true, 53 + 4, false },      // Db5 = C#5, 4 above A4
    { K::Frequency, "Bb2", true, 53 - 23, false },     // Bb2 = A#2, 23 below A4
    { K::Frequency, "E0", true, 0, false },
    { K::Frequency, "E10", true, 120, false },
    { K::Frequency, "C0", true, 0, true },             // below the first band
    { K::Frequency, "C-1", true, 0, true },
    { K::Frequency, "G10", true, 120, true },
    { K::Frequency, "30000", true, 120, true },
    { K::Frequency, "H4", false, 0, false },
    { K::Frequency, "A", false, 0, false },
    { K::Frequency, "A11", false, 0, false },
    { K::Frequency, "-440", false, 0, false },
    { K::Frequency, "0", false, 0, false },
    { K::Q, "0.7", true, 0.7, false },
    { K::Q, "0.1", true, 0.5, true },
    { K::Q, "40", true, 20.0, true },
    { K::Q, "wide", false, 0, false },
    { K::Slope, "12", true, 0.0, false },
    { K::Slope, "96 dB/oct", true, 1.0, false },
    { K::Slope, "54 dB/o", true, 0.5, false },
    { K::Slope, "200", true, 1.0, true },
    { K::Mix, "50", true, 0.5, false },
    { K::Mix, "50 %", true, 0.5, false },
    { K::Mix, "120%", true, 1.0, true },
    { K::Mix, "half", false, 0, false },
};
} // namespace

TEST (ValueParser, ReadsWhatUsersTypeAndRefusesTheRest)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto r = ValueParser::parse (c.kind, c.text);
        ASSERT_EQ (r.ok, c.ok);
        if (! c.ok)
            continue;
        EXPECT_NEAR (r.value, c.value, 1.0e-9);
        EXPECT_EQ (r.clamped, c.clamped);
    }
}

TEST (ValueParser, TheGraphReadoutLeadsWithTheNote)
{
    EXPECT_EQ (GraphOverlays::readoutText (53, 440.0, BandLimits::Bell, 3.5f),
               juce::String (juce::CharPointer_UTF8 ("A4 \xc2\xb7 440 Hz  3.5 dB")));
}
