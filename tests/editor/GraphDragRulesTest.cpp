// The decisions behind graph interaction, checked against positions computed here from the band
// table and the plot's log-frequency scale.

#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphGeometry.h"
#include "engine/WeaverEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double centre (int band) { return WeaverEngine::getBandTable()[(size_t) band].frequency; }

// Where a band sits on a plot, from the scale's definition: log10 (f / 20) over log10 (22000 / 20).
float xOf (juce::Rectangle<float> area, int band)
{
    return area.getX() + area.getWidth() * (float) (std::log10 (centre (band) / 20.0) / std::log10 (1100.0));
}

std::array<bool, 121> allFree()
{
    std::array<bool, 121> free;
    free.fill (true);
    return free;
}
} // namespace

TEST (GraphDragRules, APressHitsTheNearestBandWithin14Px)
{
    // Wide enough that band 60's neighbours are far beyond 14.5 px, so distance alone decides;
    // the node's x as the graph draws it.
    const juce::Rectangle<float> wide (10.0f, 20.0f, 4000.0f, 300.0f);
    const auto x = GraphGeometry::freqToX (wide, centre (60));

    const struct
    {
        float dx, y;
        int expected;
    } cases[] = {
        { 0.0f, 100.0f, 60 },  { -14.0f, 100.0f, 60 }, { 14.0f, 100.0f, 60 },
        { -14.5f, 100.0f, -1 }, { 14.5f, 100.0f, -1 },
        { 0.0f, 20.0f, 60 },    // the top row is inside, and height does not matter
        { 0.0f, 319.9f, 60 },
        { 0.0f, 320.0f, -1 },   // the bottom edge is outside
        { 0.0f, 19.9f, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphDragRules::hitBand (wide, { x + c.dx, c.y }), c.expected) << "dx " << c.dx << " y " << c.y;

    // On the editor's plot bands are about 10 px apart: a press between two takes the nearer.
    const juce::Rectangle<float> plot (48.0f, 60.0f, 1184.0f, 400.0f);
    const auto a = xOf (plot, 40), b = xOf (plot, 41);
    EXPECT_EQ (GraphDragRules::hitBand (plot, { a + 0.4f * (b - a), 200.0f }), 40);
    EXPECT_EQ (GraphDragRules::hitBand (plot, { a + 0.6f * (b - a), 200.0f }), 41);
}

TEST (GraphDragRules, HeaderMenuOpensFromTheStripOnly)
{
    const juce::Rectangle<int> bounds (0, 0, 1280, 720);

    const struct
    {
        int x, y;
        bool popup, opens;
    } cases[] = {
        { 48, 0, false, true },     // left press in the first 60 px
        { 107, 52, false, true },
        { 108, 20, false, false },  // left press past them
        { 108, 20, true, true },    // right press anywhere in the strip
        { 1231, 20, true, true },
        { 1232, 20, true, false },  // the right 48 px are not the strip
        { 47, 20, true, false },
        { 60, 53, true, false },    // below the strip
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphDragRules::opensHeaderMenu (bounds, { c.x, c.y }, c.popup), c.opens) << c.x << "," << c.y;
}

TEST (GraphDragRules, EdgeConversionQDragAndSnapping)
{
    // Low Cut up to 60 Hz, High Shelf from 16 kHz; bands between keep their shape.
    const struct
    {
        double hz;
        int type;
    } conversions[] = { { 20.6, 4 }, { 60.0, 4 }, { 61.7, -1 }, { 1000.0, -1 }, { 15804.0, -1 }, { 16000.0, 2 }, { 21096.0, 2 } };

    for (const auto& c : conversions)
        EXPECT_EQ (GraphDragRules::conversionTypeFor (c.hz).value_or (-1), c.type) << c.hz;

    // One plot height multiplies Q by 256 (down narrows), within 0.5 .. 20.
    const struct
    {
        float startQ, dy, expected;
    } qs[] = {
        { 4.318f, 400.0f, 20.0f }, { 4.318f, -400.0f, 0.5f }, { 4.318f, 50.0f, 4.318f * 2.0f },
        { 4.318f, -50.0f, 4.318f / 2.0f }, { 0.707f, 0.0f, 0.707f },
    };

    for (const auto& c : qs)
        EXPECT_NEAR (GraphDragRules::qForDrag (c.startQ, c.dy, 400.0f), c.expected, 1.0e-4f) << c.dy;

    EXPECT_FLOAT_EQ (GraphDragRules::qForDrag (3.0f, 100.0f, 0.0f), 3.0f) << "a degenerate plot leaves Q alone";

    const struct
    {
        float gain;
        bool snaps;
    } snaps[] = { { 0.07f, true }, { -0.07f, true }, { 0.0999f, true }, { 0.1f, false }, { -0.1f, false }, { 0.0f, false } };

    for (const auto& c : snaps)
        EXPECT_EQ (GraphDragRules::snapsToZero (c.gain), c.snaps) << c.gain;
}

TEST (GraphDragRules, SidewaysDestinationHopsOverShapedBandsWithASmallHysteresis)
{
    const juce::Rectangle<float> plot (48.0f, 60.0f, 1184.0f, 400.0f);
    auto free = allFree();
    free[61] = free[62] = false; // shaped neighbours on the right
    const auto x60 = xOf (plot, 60), x63 = xOf (plot, 63), x59 = xOf (plot, 59);
    const auto midRight = 0.5f * (x60 + x63), midLeft = 0.5f * (x59 + x60);

    const struct
    {
        float x;
        int expected;
    } cases[] = {
        { x60, 60 },
        { midRight + 1.9f, 60 },        // within the 2 px past the midpoint: stays
        { midRight + 2.1f, 63 },        // past it: lands beyond both shaped bands
        { midLeft - 1.9f, 60 },
        { midLeft - 2.1f, 59 },
        { xOf (plot, 70), 70 },         // far right: every free band between is passed
        { plot.getX() - 500.0f, 0 },    // far left: the lowest band
        { std::numeric_limits<float>::quiet_NaN(), 60 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphDragRules::destinationBand (plot, c.x, 60, free), c.expected) << c.x;

    // With every other band shaped there is nowhere to go.
    std::array<bool, 121> none {};
    EXPECT_EQ (GraphDragRules::destinationBand (plot, xOf (plot, 90), 60, none), 60);
    EXPECT_EQ (GraphDragRules::destinationBand (plot, plot.getX(), 60, none), 60);
}

TEST (GraphDragRules, TypeMenuIsCentredOnTheNodeAndKeptInsideTheEditor)
{
    const juce::Rectangle<float> plot (48.0f, 60.0f, 1184.0f, 400.0f);
    const auto nodeX = (int) xOf (plot, 53);
    const auto zeroY = (int) (60.0f + 200.0f);
    const juce::Rectangle<float> tall (48.0f, 60.0f, 1184.0f, 640.0f); // overlay mode: nearly full height

    const struct
    {
        juce::Rectangle<float> area;
        int band;
        float gain;
        juce::Point<int> expected;
    } cases[] = {
        { plot, 53, 0.0f, { nodeX - 130, zeroY - 130 } },
        { plot, 0, 0.0f, { 0, zeroY - 130 } },               // near the left edge: at x = 0
        { plot, 120, 0.0f, { 1280 - 260, zeroY - 130 } },
        { plot, 53, 12.0f, { nodeX - 130, 0 } },             // above the top: at y = 0
        { tall, 53, -12.0f, { nodeX - 130, 720 - 260 } },    // pulled up to stay inside
        { {}, 53, 0.0f, { 0, 0 } },                          // no plot yet
    };

    for (const auto& c : cases)
        EXPECT_EQ (GraphDragRules::menuTopLeft (c.area, 12.0f, centre (c.band), c.gain, 1280, 720), c.expected)
            << "band " << c.band << " gain " << c.gain;
}
