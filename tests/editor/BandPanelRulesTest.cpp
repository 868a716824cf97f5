// The band panels' rules as tables: which bands are listed, how a drag turns into a value, the
// list's columns, the strip's column layout and the texts the panels show.

#include "editor/panels/BandDragMaths.h"
#include "editor/panels/BandListRow.h"
#include "editor/panels/BandListing.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/BandStripColumn.h"
#include "engine/WeaverEngine.h"

#include <gtest/gtest.h>

#include <cmath>

// Bell and shelf bands are listed only once the gain is more than 0.05 dB away from zero, so the
// table sits on that edge at ±0.05 and ±0.06. Cut, notch, band-pass and all-pass bands are listed
// even at zero gain.
TEST (BandListingRule, ShapedMeansAFilteringTypeOrAGainOffZero)
{
    namespace E = BandLimits;
    const struct
    {
        int type;
        float gain;
        bool listed;
    } cases[] = {
        { E::Bell, 0.05f, false },  { E::Bell, 0.06f, true },     { E::Bell, -0.05f, false },
        { E::Bell, -0.06f, true },  { E::LowShelf, 0.0f, false }, { E::HighShelf, 0.04f, false },
        { E::HighShelf, -3.0f, true }, { E::LowCut, 0.0f, true }, { E::HighCut, 0.0f, true },
        { E::Notch, 0.0f, true },   { E::BandPass, 0.0f, true },  { E::AllPass, 0.0f, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BandListing::isListed (c.type, c.gain), c.listed) << WeaverEngine::getFilterTypeName (c.type) << " at " << c.gain;

    // The same rule read from an engine, in band order.
    WeaverEngine engine (false, false);
    // Bands are set out of order. The listing keeps 3 (low cut), 90 (gain 0.06) and 120
    // (all-pass), and drops 10 (gain 0.05) and 50 (a shelf at zero gain). It returns them in
    // ascending band order.
    engine.setBandGain (90, 0.06f);
    engine.setBandGain (10, 0.05f);
    engine.setBandFilterType (3, E::LowCut);
    engine.setBandFilterType (50, E::LowShelf);
    engine.setBandFilterType (120, E::AllPass);
    std::vector<int> listed;
    BandListing::listedBands (engine, listed);
    EXPECT_EQ (listed, (std::vector<int> { 3, 90, 120 }));
}

TEST (BandDragMaths, GainMovesEightHundredthsOfADecibelPerPixel)
{
    // The gain is start + 0.08 dB per pixel, with positive dy raising it, clamped to ±12 dB. For
    // example 0 + 300 px gives 24, which is held at 12, and -11 - 100 px gives -19, which is held
    // at -12.
    const struct { float start; int dy; float expected; } cases[] = {
        { 0.0f, 10, 0.8f }, { 0.0f, -25, -2.0f }, { 3.0f, 50, 7.0f }, { 0.0f, 300, 12.0f }, { -11.0f, -100, -12.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (BandDragMaths::gain (c.start, c.dy), c.expected, 1e-5f) << c.start << " + " << c.dy << " px";
}

TEST (BandDragMaths, QDoublesEveryEightyThreeAndAThirdPixels)
{
    // The Q is start × 2^(dy / 83.33), held within 0.5..20. For example 1 × 2^3 = 8 at 250 px,
    // 4.318 × 2^-6 ≈ 0.07 is raised to 0.5, and 10 × 2^2.4 ≈ 53 is cut to 20.
    const struct { float start; int dy; float expected; } cases[] = {
        { 4.318f, 0, 4.318f },
        { 4.318f, 83, (float) (4.318 * std::pow (2.0, 83.0 / (250.0 / 3.0))) },   // about 8.6
        { 1.0f, 250, 8.0f },                                                          // three doublings
        { 8.0f, -250, 1.0f },
        { 4.318f, -500, 0.5f },
        { 10.0f, 200, 20.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (BandDragMaths::q (c.start, c.dy), c.expected, 1e-3f) << c.start << " + " << c.dy << " px";

    EXPECT_NEAR (BandDragMaths::q (4.318f, 83), 8.6f, 0.02f);
}

TEST (BandDragMaths, SlopeStepsEveryFourteenPixelsRoundingHalvesToEven)
{
    // The step is start × 9 + dy / 14, rounded half to even and not below 0. For example 0.5 × 9 =
    // 4.5 gives 4, 0.11 × 9 + 1 = 1.99 gives 2, and 0 - 1 gives 0.
    const struct { float start; int dy; int step; } cases[] = {
        { 0.0f, 14, 1 },  { 0.0f, 7, 0 },   // 0.5 rounds to the even neighbour
        { 0.0f, 21, 2 },  // 1.5 rounds to 2
        { 0.0f, 35, 2 },  // 2.5 rounds to 2
        { 0.0f, -14, 0 }, { 1.0f, 5, 9 }, { 1.0f, -14, 8 },
        { 0.5f, 0, 4 },   // a start of 4.5 steps rounds to 4
        { 0.11f, 14, 2 }, // the parameter holds 1/9 as 0.11
    };

    for (const auto& c : cases)
        EXPECT_EQ (BandDragMaths::slopeStep (c.start, c.dy), c.step) << c.start << " + " << c.dy << " px";
}

TEST (BandDragMaths, FreqMovesOneBandPerTenPixelsWithinTheTable)
{
    // The target is start + dy / 10, rounded half to even and clamped to bands 0..120. For example
    // 40.5 gives 40, 41.5 gives 42, 2 - 10 gives 0, and 118 + 10 gives 120.
    const struct { float start; int dy; int target; } cases[] = {
        { 40.0f, 0, 40 }, { 40.0f, 10, 41 }, { 40.0f, 5, 40 }, { 40.0f, 15, 42 }, { 40.0f, -10, 39 },
        { 40.0f, 14, 41 }, { 2.0f, -100, 0 }, { 118.0f, 100, 120 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BandDragMaths::freqTarget (c.start, c.dy), c.target) << c.start << " + " << c.dy << " px";

    // Moves of up to two pixels either way have no direction, and three pixels or more give the
    // sign of dy.
    const struct { int dy, direction; } directions[] = { { 0, 0 }, { 2, 0 }, { 3, 1 }, { -2, 0 }, { -3, -1 } };

    for (const auto& d : directions)
        EXPECT_EQ (BandDragMaths::direction (d.dy), d.direction) << d.dy;
}

TEST (BandListColumns, MarkerThenFreqTypeAndThreeEqualValueCellsWithoutGaps)
{
    // Widths of marker, FREQ, TYPE, GAIN, Q, SLOPE for a row of width w.
    const struct { int w; int widths[6]; } cases[] = {
        { 494, { 24, 113, 94, 87, 87, 89 } },  // the list's rows at 1280 x 720
        { 100, { 24, 18, 15, 14, 14, 15 } },
        { 24, { 24, 0, 0, 0, 0, 0 } },
        { 10, { 10, 0, 0, 0, 0, 0 } },
        { 0, { 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // For a width of 494, the 24-pixel marker leaves 470 pixels: 113 for FREQ, 94 for TYPE and
        // 263 for the value cells, split 87, 87 and 89. The last cell takes the leftover pixels. A
        // row no wider than the marker gives all of its width to the marker.
        const auto cells = BandListView::columnsFor ({ 5, 7, c.w, 30 });
        // The expected x starts at the row's left edge and advances by each width, so the cells
        // must tile the row with no gaps.
        auto x = 5;

        for (size_t i = 0; i < cells.size(); ++i)
        {
            EXPECT_EQ (cells[i], juce::Rectangle<int> (x, 7, c.widths[i], 30)) << "width " << c.w << ", column " << i;
            x += c.widths[i];
        }
    }
}

TEST (BandStripColumnLayout, KnobsLabelsAndReadoutsAtTheEditorsPanelSize)
{
    BandStripView view;
    BandStripView::Column column (view);
    column.setSize (116, 176);

    using C = BandStripView::Column;
    EXPECT_EQ (column.getTypeArea(), juce::Rectangle<int> (4, 3, 108, 15));

    // Each cell is 54 pixels wide and stacks an 8-pixel label, a 50-pixel knob inset 2 pixels, and
    // an 11-pixel value, 69 pixels in all. The second row starts 4 pixels below the first, at 97.
    const struct { C::Cell cell; juce::Slider* knob; int x, knobX, top; } cases[] = {
        { C::GainCell, &column.gainKnob, 4, 6, 24 },
        { C::FreqCell, &column.freqKnob, 58, 60, 24 },
        { C::QCell, &column.qKnob, 4, 6, 97 },
        { C::SlopeCell, &column.slopeKnob, 58, 60, 97 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (column.getLabelArea (c.cell), juce::Rectangle<int> (c.x, c.top, 54, 8)) << c.cell;
        EXPECT_EQ (c.knob->getBounds(), juce::Rectangle<int> (c.knobX, c.top + 8, 50, 50)) << c.cell;
        EXPECT_EQ (column.getValueArea (c.cell), juce::Rectangle<int> (c.x, c.top + 58, 54, 11)) << c.cell;
    }

    // Too short for both rows: nothing is placed outside the column or at a negative size.
    column.setSize (116, 40);

    // At 40 pixels high, the areas shrink to zero height rather than going negative, and no value
    // area ends below the column.
    for (const auto c : { C::GainCell, C::FreqCell, C::QCell, C::SlopeCell })
    {
        EXPECT_GE (column.getLabelArea (c).getHeight(), 0);
        EXPECT_GE (column.getValueArea (c).getHeight(), 0);
        EXPECT_LE (column.getValueArea (c).getBottom(), 40);
    }
}

TEST (BandPanelTexts, FrequencySlopeAndLegendTexts)
{
    // Below 1 kHz the text shows whole hertz (20.6 gives 21). At 1 kHz and above it shows
    // kilohertz with one decimal (1046.5 gives 1.0).
    EXPECT_EQ (BandListing::frequencyText (440.0), "440 Hz");
    EXPECT_EQ (BandListing::frequencyText (20.6), "21 Hz");
    EXPECT_EQ (BandListing::frequencyText (999.4), "999 Hz");
    EXPECT_EQ (BandListing::frequencyText (1046.5), "1.0 kHz");
    EXPECT_EQ (BandListing::frequencyText (21096.0), "21.1 kHz");
    EXPECT_EQ (BandListing::bandFrequencyText (53), "440 Hz");   // A4
    // Band 121 lies past the table that freqTarget clamps to, so its text is empty.
    EXPECT_EQ (BandListing::bandFrequencyText (121), "");

    // The slope in dB per octave is 12 + 84 × value, rounded. For example 1/9 gives 21.33, which
    // shows as 21, and 0.5 gives 54.
    EXPECT_EQ (BandListing::slopeDbPerOctave (0.0f), 12);
    EXPECT_EQ (BandListing::slopeDbPerOctave (1.0f / 9.0f), 21);
    EXPECT_EQ (BandListing::slopeDbPerOctave (0.5f), 54);
    EXPECT_EQ (BandListing::slopeDbPerOctave (1.0f), 96);

    // A space goes between the letters, so a single letter stays as it is.
    EXPECT_EQ (BandListing::letterSpaced ("SLOPE"), "S L O P E");
    EXPECT_EQ (BandListing::letterSpaced ("Q"), "Q");
}

TEST (BandPanelTexts, TooltipsOfRowsChannelsAndTheChannelSlopeKnob)
{
    // The expected tooltips hold multi-byte characters, so they are built from UTF-8 bytes instead
    // of being read as plain ASCII.
    const auto utf8 = [] (const char* t) { return juce::String (juce::CharPointer_UTF8 (t)); };

    BandListView list;
    BandListView::Row row (list);
    EXPECT_EQ (row.getTooltip(), utf8 ("Drag values vertically to edit \xe2\x80\x94 double-click dB to zero, click TYPE to switch"));

    BandStripView strip;
    BandStripView::Column column (strip);
    EXPECT_EQ (column.getTooltip(),
               utf8 ("Console channel \xe2\x80\x94 GAIN, FREQ, Q and SLOPE knobs; FREQ walks the band along the spectrum"));
    EXPECT_EQ (column.slopeKnob.getTooltip(),
               utf8 ("SLOPE \xe2\x80\x94 dB/oct steepness. Press right/left of the thumb to step, or drag it"));
}
