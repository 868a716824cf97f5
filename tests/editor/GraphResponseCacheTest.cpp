// The response cache against the bands' own design magnitudes and a bell's defining property, the
// rules that take bands out at once, and the drawn curve's thinning that keeps narrow features.

#include "editor/graph/BandResponseCache.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/ResponseCurveLayer.h"
#include "engine/BandResponseSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kWidth = 1124.0f;

struct DisplayEngine
{
    DisplayEngine() { engine.prepare ({ 48000.0, 512, 2 }); }

    int refresh (float width = kWidth) { return cache.refresh (width, { engine, dragBand, &vacated }); }

    // What the bands' designs say at f, summed in dB.
    double summedDb (double hz) const
    {
        auto sum = 0.0;

        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            if (const auto s = engine.readBandSnapshot (b); s && ! s->flat && ! engine.isBandBypassed (b))
                sum += 20.0 * std::log10 (s->getMagnitudeAtFrequency (hz));

        return sum;
    }

    WeaverEngine engine { false, true };
    BandResponseCache cache;
    std::array<bool, WeaverEngine::kNumBands> vacated {};
    int dragBand = -1;
};

int pointNearest (const BandResponseCache& cache, double hz)
{
    auto best = 0;

    for (int j = 1; j < cache.numPoints; ++j)
        if (std::abs (std::log (cache.frequencies[(size_t) j] / hz)) < std::abs (std::log (cache.frequencies[(size_t) best] / hz)))
            best = j;

    return best;
}

double bandHz (int band) { return WeaverEngine::getBandTable()[(size_t) band].frequency; }
} // namespace

TEST (GraphResponseCache, GridSpansThePlotAtTwoPointsPerPixel)
{
    DisplayEngine d;
    EXPECT_EQ (d.refresh(), 4 * 562);
    EXPECT_NEAR (d.cache.frequencies.front(), 20.0, 1.0e-9);
    // Point j lies 0.5 j px right of the plot's left edge.
    const juce::Rectangle<float> plot (0, 0, kWidth, 100);
    EXPECT_NEAR (d.cache.frequencies[1000], GraphGeometry::xToFreq (plot, 500.0f), 1.0e-3);

    EXPECT_EQ (d.refresh (1.0f), 8);
    EXPECT_EQ (d.refresh (0.0f), 8);
}

TEST (GraphResponseCache, CompositeIsTheSumOfTheBandsDesigns)
{
    DisplayEngine d;
    // Three bells octaves apart, a shelf and a cut.
    const struct { int band, type; float gain; double q; } bands[] = {
        { 23, BandLimits::Bell, 6.0f, 4.318 }, { 59, BandLimits::Bell, -9.0f, 4.318 }, { 89, BandLimits::Bell, 4.0f, 4.318 },
        { 118, BandLimits::HighShelf, 3.0f, 0.7 }, { 0, BandLimits::LowCut, 0.0f, 0.7 },
    };

    for (const auto& b : bands)
    {
        d.engine.setBandFilterType (b.band, b.type);
        d.engine.setBandGain (b.band, b.gain);
        d.engine.setBandQ (b.band, b.q);
    }

    d.refresh();

    for (int j = 0; j < d.cache.numPoints; j += 37)
        EXPECT_NEAR (d.cache.compositeDb[(size_t) j], d.summedDb (d.cache.frequencies[(size_t) j]), 1.0e-3)
            << d.cache.frequencies[(size_t) j] << " Hz";

    // Boosts peak above 0 dB and the cut dips below it, at their own centres.
    EXPECT_GT (d.cache.compositeDb[(size_t) pointNearest (d.cache, bandHz (23))], 5.0);
    EXPECT_LT (d.cache.compositeDb[(size_t) pointNearest (d.cache, bandHz (59))], -8.0);
    EXPECT_GT (d.cache.compositeDb[(size_t) pointNearest (d.cache, bandHz (89))], 3.0);

    EXPECT_EQ (std::count (d.cache.hasResponse.begin(), d.cache.hasResponse.end(), true), 5);
}

TEST (GraphResponseCache, OnlyChangedBandsAreRecomputed)
{
    DisplayEngine d;
    d.engine.setBandGain (40, 5.0f);
    d.engine.setBandGain (80, -5.0f);
    d.refresh();
    const auto generation = d.cache.generation;
    const auto otherBand = d.cache.bandDb[80];

    d.refresh();
    EXPECT_EQ (d.cache.generation, generation);   // nothing new, nothing recomputed

    d.engine.setBandGain (40, 2.0f);
    d.refresh();
    EXPECT_EQ (d.cache.generation, generation + 1);
    EXPECT_EQ (d.cache.bandDb[80], otherBand);
    const auto at40 = (size_t) pointNearest (d.cache, bandHz (40));
    EXPECT_NEAR (d.cache.compositeDb[at40], d.summedDb (d.cache.frequencies[at40]), 1.0e-3);

    // Back to flat: the band leaves the sum.
    d.engine.setBandGain (40, 0.0f);
    d.refresh();
    EXPECT_FALSE (d.cache.hasResponse[40]);
    EXPECT_NEAR (d.cache.compositeDb[at40], 0.0, 0.05);
}

TEST (GraphResponseCache, VacatedAndBypassedBandsLeaveInTheSameRefresh)
{
    DisplayEngine d;
    d.engine.setBandGain (40, 6.0f);
    d.engine.setBandGain (70, 6.0f);
    d.refresh();
    const auto at40 = (size_t) pointNearest (d.cache, bandHz (40));
    const auto at70 = (size_t) pointNearest (d.cache, bandHz (70));
    const auto full40 = d.cache.compositeDb[at40], full70 = d.cache.compositeDb[at70];
    ASSERT_GT (full40, 5.0);

    // A drag carried band 40 to 45: the engine has not caught up, the curve already has.
    d.vacated[40] = true;
    d.dragBand = 45;
    d.refresh();
    EXPECT_TRUE (d.cache.excluded[40]);
    EXPECT_NEAR (d.cache.compositeDb[at40], 0.0, 0.05);

    // The dragged band itself is never left out, and a vacated mark without a drag means nothing.
    d.vacated[45] = true;
    d.refresh();
    EXPECT_FALSE (d.cache.excluded[45]);
    d.dragBand = -1;
    d.refresh();
    EXPECT_FALSE (d.cache.excluded[40]);
    EXPECT_DOUBLE_EQ (d.cache.compositeDb[at40], full40);

    d.engine.setBandBypass (70, true);
    d.refresh();
    EXPECT_NEAR (d.cache.compositeDb[at70], 0.0, 0.05);
    d.engine.setBandBypass (70, false);
    d.refresh();
    EXPECT_DOUBLE_EQ (d.cache.compositeDb[at70], full70);
}

TEST (GraphResponseCache, RebuildsOnANewSampleRateOrWidthEvenWithTheSameBands)
{
    DisplayEngine d;
    d.engine.setBandGain (100, 6.0f);
    d.refresh();

    // At 44.1 kHz a high band's design is a different filter: the grid must not keep the old one.
    d.engine.prepare ({ 44100.0, 512, 2 });
    d.engine.setBandGain (100, 6.0f);
    d.refresh();
    EXPECT_EQ (d.cache.engineGeneration, d.engine.getPrepareCounter());
    const auto j = (size_t) pointNearest (d.cache, 15000.0);
    EXPECT_NEAR (d.cache.compositeDb[j], d.summedDb (d.cache.frequencies[j]), 1.0e-3);

    d.refresh (kWidth - 0.4f);
    EXPECT_EQ (d.cache.width, kWidth);     // under half a pixel, with the same point count, is the same grid
    d.refresh (kWidth + 10.0f);
    EXPECT_EQ (d.cache.width, kWidth + 10.0f);
    const auto at100 = (size_t) pointNearest (d.cache, bandHz (100));
    EXPECT_NEAR (d.cache.compositeDb[at100], d.summedDb (d.cache.frequencies[at100]), 1.0e-3);
}

TEST (GraphResponseCurve, NarrowFeaturesKeepTheirFullDepthAtEveryPhase)
{
    // One grid point out of the four a drawn step covers holds the feature: wherever it sits,
    // the drawn curve reaches it.
    for (const auto level : { -24.0, 24.0, -7.5 })
    {
        for (int phase = 0; phase < 4; ++phase)
        {
            BandResponseCache cache;
            cache.numPoints = BandResponseCache::pointsForWidth (400.0f);
            cache.compositeDb.assign ((size_t) cache.numPoints, 0.0);
            cache.compositeDb[(size_t) (4 * 50 + phase)] = level;

            GraphPaintContext c;
            c.area = { 10.0f, 20.0f, 400.0f, 200.0f };
            juce::Image image (juce::Image::ARGB, 500, 300, true);
            juce::Graphics g (image);
            ResponseCurveLayer curve;
            curve.snapNextRender();
            curve.paint (g, c, cache);

            const auto expected = juce::jlimit (c.area.getY(), c.area.getBottom(), GraphGeometry::levelToY (c.area, (float) level));
            ASSERT_GT (curve.getCurveTargetY().size(), 51u);
            EXPECT_FLOAT_EQ (curve.getCurveTargetY()[50], expected) << level << " dB at phase " << phase;
            EXPECT_FLOAT_EQ (curve.getCurveY()[50], expected);
            EXPECT_FLOAT_EQ (curve.getCurveTargetY()[49], c.zeroY());
        }
    }
}

TEST (GraphResponseCurve, EasesWithAFiftyMillisecondTimeConstant)
{
    BandResponseCache cache;
    cache.numPoints = BandResponseCache::pointsForWidth (100.0f);
    cache.compositeDb.assign ((size_t) cache.numPoints, 12.0);

    GraphPaintContext c;
    c.area = { 0.0f, 0.0f, 100.0f, 240.0f };   // 10 px per dB, 0 dB at y = 120
    juce::Image image (juce::Image::ARGB, 100, 240, true);
    juce::Graphics g (image);
    ResponseCurveLayer curve;

    c.nowMs = 1000.0;
    curve.paint (g, c, cache);   // the first update counts as 33 ms
    const auto first = 120.0f - curve.getCurveY()[10];
    EXPECT_NEAR (first, 120.0f * (1.0f - std::exp (-0.66f)), 0.01f);
    EXPECT_TRUE (curve.isAnimating());

    c.nowMs = 1050.0;
    curve.invalidate();
    curve.paint (g, c, cache);
    EXPECT_NEAR (120.0f - curve.getCurveY()[10], first + (120.0f - first) * (1.0f - std::exp (-1.0f)), 0.01f);

    c.nowMs = 5000.0;   // a long pause counts as 200 ms
    curve.invalidate();
    curve.paint (g, c, cache);
    EXPECT_NEAR (curve.getCurveY()[10], 120.0f * std::exp (-0.66f - 1.0f - 4.0f), 0.01f);
}
