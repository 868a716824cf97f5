// The band table: one band per semitone from E0 to E10, A4 = 440 Hz.

#include "engine/WeaverEngine.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BandTable, RowsMatchTheEqualTemperedScale)
{
    struct Row { int index; const char* name; int note; int octave; double frequency; };
    // Each row's index follows from 12 × octave + note − 4, e.g. A4 gives 48 + 9 − 4 = 53 and E0
    // gives 0 + 4 − 4 = 0.
    const Row rows[] = {
        { 0, "E0", 4, 0, 20.601722 },     { 1, "F0", 5, 0, 21.826764 },    { 2, "F#0", 6, 0, 23.124651 },
        { 7, "B0", 11, 0, 30.867706 },    { 8, "C1", 0, 1, 32.703196 },    { 44, "C4", 0, 4, 261.625565 },
        { 53, "A4", 9, 4, 440.0 },        { 56, "C5", 0, 5, 523.251131 },  { 57, "C#5", 1, 5, 554.365262 },
        { 116, "C10", 0, 10, 16744.036179 }, { 120, "E10", 4, 10, 21096.163642 },
    };

    const auto& table = WeaverEngine::getBandTable();
    for (const auto& r : rows)
    {
        const auto& band = table[(size_t) r.index];
        EXPECT_EQ (band.name, r.name) << r.index;
        EXPECT_EQ ((int) band.note, r.note) << r.index;
        EXPECT_EQ (band.octave, r.octave) << r.index;
        EXPECT_NEAR (band.frequency, r.frequency, 1e-5) << r.index;
        // index = 12 x octave + note - 4
        EXPECT_EQ (12 * band.octave + (int) band.note - 4, r.index);
    }
}

TEST (BandTable, NeighboursAreASemitoneApartAndTheTableIsShared)
{
    const auto& table = WeaverEngine::getBandTable();
    // Neighbouring bands must differ by a ratio of 2^(1/12), about 1.0595, across the whole table.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_NEAR (table[i].frequency / table[i - 1].frequency, std::pow (2.0, 1.0 / 12.0), 1e-12) << i;
    // A second call returns the same object, so the table is shared, not rebuilt.
    EXPECT_EQ (&WeaverEngine::getBandTable(), &table);
}

TEST (BandTable, BandsAreNamedAsNotes)
{
    EXPECT_EQ (FrequencyTable::bandName (0), "E0");
    EXPECT_EQ (FrequencyTable::bandName (53), "A4");
    EXPECT_EQ (FrequencyTable::bandName (54), "A#4");
    EXPECT_EQ (FrequencyTable::bandName (120), "E10");
    EXPECT_NEAR (FrequencyTable::bandFrequency (53), 440.0, 1.0e-9);
    // Band 0 lies 53 semitones below A4, so 440 / 2^(53/12) is about 20.6 Hz, matching the E0 row.
    EXPECT_NEAR (FrequencyTable::bandFrequency (0), 440.0 / std::pow (2.0, 53.0 / 12.0), 1.0e-9);
}

TEST (BandTable, NearestBandOnALogScaleWithTiesToTheLowerBand)
{
    const auto& table = WeaverEngine::getBandTable();
    // The geometric mean of two neighbours is their midpoint on a log scale. Exactly there the
    // lower band wins, and 0.1 % above it the upper band wins.
    const auto between = [&] (int b) { return std::sqrt (table[(size_t) b].frequency * table[(size_t) b + 1].frequency); };

    // 452 Hz stays at 53 because the midpoint to 54 is 440 × 2^(1/24), about 452.9 Hz. Values
    // below band 0 (including 0 Hz) give 0, and 30 kHz gives 120.
    const struct { double hz; int band; } cases[] = {
        { 440.0, 53 },  { 20.0, 0 },        { 1.0, 0 },          { 0.0, 0 },          { 30000.0, 120 },
        { 452.0, 53 },  { between (53), 53 }, { between (0), 0 }, { between (119), 119 },
        { between (53) * 1.001, 54 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FrequencyTable::nearestBandWithin (c.hz), c.band) << c.hz << " Hz";
}

// Beyond the ends the notes go on: a typed C0 or 30 kHz names a band outside the table, which the
// callers clamp, and what is not a positive frequency names none.
TEST (BandTable, BeyondTheEndsTheScaleGoesOn)
{
    // Names keep counting past the ends, with the octave dropping at C: band −4 is C0 and −5 is
    // B−1.
    const struct { int band; const char* name; } names[] = {
        { -1, "D#0" }, { -4, "C0" }, { -5, "B-1" }, { -12, "E-1" }, { -16, "C-1" }, { -17, "B-2" }, { 121, "F10" },
    };
    for (const auto& n : names)
        EXPECT_EQ (FrequencyTable::bandName (n.band), n.name) << n.band;

    EXPECT_EQ (FrequencyTable::nearestBand (FrequencyTable::bandFrequency (-12)), -12);
    // Unlike nearestBandWithin, which gives 120 for the same frequency, this call does not clamp.
    EXPECT_EQ (FrequencyTable::nearestBand (30000.0), 126);   // 73.1 semitones above A4
    // Zero, negative, NaN and infinite frequencies all give an empty result.
    for (const double bad : { 0.0, -440.0, std::nan (""), HUGE_VAL })
        EXPECT_FALSE (FrequencyTable::nearestBand (bad).has_value()) << bad;
}

TEST (FilterTypeNames, EightNamesAndBellOtherwise)
{
    const char* names[] = { "Bell", "Low Shelf", "High Shelf", "High Cut", "Low Cut", "Notch", "Band Pass", "All Pass" };
    // Types 0 to 7 have their own names, and 8 and −1 both fall back to "Bell".
    for (int t = 0; t < 8; ++t)
        EXPECT_STREQ (WeaverEngine::getFilterTypeName (t), names[t]);
    EXPECT_STREQ (WeaverEngine::getFilterTypeName (8), "Bell");
    EXPECT_STREQ (WeaverEngine::getFilterTypeName (-1), "Bell");
}
