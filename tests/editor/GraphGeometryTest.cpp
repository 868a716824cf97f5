// The graph's pure mappings and texts: where frequencies and levels land, and what the readouts say.

#include "editor/graph/GraphGeometry.h"
#include "engine/WeaverEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Rectangle<float> kPlot { 78.0f, 65.0f, 1124.0f, 421.0f };
} // namespace

TEST (GraphGeometry, FrequencyToXAtTheEndsTheCentreAndBeyond)
{
    const auto right = kPlot.getRight();
    const auto centreHz = 20.0 * std::sqrt (1100.0);   // halfway on a log axis from 20 Hz to 22 kHz

    const struct { double hz; float x; } cases[] = {
        { 20.0, kPlot.getX() }, { 10.0, kPlot.getX() }, { 0.0, kPlot.getX() }, { -5.0, kPlot.getX() },
        { 22000.0, right },     { 30000.0, right },     { centreHz, kPlot.getCentreX() },
        { 200.0, kPlot.getX() + kPlot.getWidth() * (float) (1.0 / std::log10 (1100.0)) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (GraphGeometry::freqToX (kPlot, c.hz), c.x, 0.01f) << c.hz << " Hz";

    for (const auto x : { kPlot.getX(), kPlot.getCentreX(), right, kPlot.getX() + 333.3f })
        EXPECT_NEAR (GraphGeometry::freqToX (kPlot, GraphGeometry::xToFreq (kPlot, x)), x, 0.01f);

    EXPECT_NEAR (GraphGeometry::xToFreq (kPlot, kPlot.getCentreX()), centreHz, 0.01);
}

TEST (GraphGeometry, LevelToYSpansTheRangeEachWayAndInverts)
{
    // +range at the top, -range at the bottom, half the range a quarter of the way down.
    for (const auto range : GraphGeometry::kRangeChoicesDb)
    {
        const struct { float db, y; } cases[] = {
            { range, kPlot.getY() }, { 0.0f, kPlot.getCentreY() }, { -range, kPlot.getBottom() },
            { range / 2.0f, kPlot.getY() + 0.25f * kPlot.getHeight() },
        };

        for (const auto& c : cases)
        {
            EXPECT_NEAR (GraphGeometry::levelToY (kPlot, c.db, range), c.y, 1.0e-3f) << c.db << " dB of " << range;
            EXPECT_NEAR (GraphGeometry::yToLevel (kPlot, c.y, range), c.db, 1.0e-3f) << range;
        }
    }
    EXPECT_NEAR (GraphGeometry::levelToY (kPlot, -12.0f), kPlot.getBottom(), 1.0e-3f); // the default is 12 dB

    // A stored range that is not one of the choices is the default.
    for (const double stored : { 6.0, 12.0, 24.0, 36.0, 0.0, -12.0, 18.0, 1.0e9, std::nan ("") })
        EXPECT_EQ (GraphGeometry::validRange (stored), stored == 6.0 || stored == 24.0 || stored == 36.0 ? (float) stored : 12.0f)
            << stored;
}

TEST (GraphGeometry, EmptyPlotMapsEverythingToZero)
{
    for (const auto plot : { juce::Rectangle<float> (10, 10, 0, 100), juce::Rectangle<float> (10, 10, 100, 0) })
    {
        EXPECT_EQ (GraphGeometry::freqToX (plot, 1000.0), 0.0f);
        EXPECT_EQ (GraphGeometry::levelToY (plot, 6.0f), 0.0f);
        EXPECT_EQ (GraphGeometry::yToLevel (plot, 50.0f), 0.0f);
    }
}

TEST (GraphGeometry, RoundedFrequencyText)
{
    const struct { double hz; const char* text; } cases[] = {
        { 20.6, "21" },    { 440.0, "440" },  { 523.25, "520" }, { 87.3, "87" },   { 999.9, "1000" },
        { 1000.0, "1.0k" }, { 1046.5, "1.0k" }, { 1500.0, "1.5k" }, { 9999.0, "10k" }, { 10548.0, "11k" },
        { 12000.0, "12k" }, { 0.0, "0" },      { -3.0, "0" },     { std::nan (""), "0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphGeometry::roundedFreqString (c.hz), juce::String (c.text)) << c.hz;
}
