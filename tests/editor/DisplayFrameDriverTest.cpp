// The per-frame decisions on an injected clock: how often the graph repaints for each reason, that
// an idle graph stops repainting, and the glow easing's time constant.

#include "editor/graph/DisplayFrameDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Inputs = DisplayFrameDriver::Inputs;

// Runs `frames` frames `stepMs` apart from t = 1000 ms; returns the times that repainted.
std::vector<double> run (DisplayFrameDriver& d, int frames, double stepMs, const std::function<void (Inputs&, int)>& shape,
                         double startMs = 1000.0)
{
    std::vector<double> repaints;

    for (int i = 0; i < frames; ++i)
    {
        Inputs in;
        in.nowMs = startMs + stepMs * i;
        in.graphWidth = 1124.0f;
        in.shownBand = 53;
        shape (in, i);

        if (d.frame (in))
            repaints.push_back (in.nowMs);
    }

    return repaints;
}

double smallestGap (const std::vector<double>& times)
{
    auto gap = 1.0e9;

    for (size_t i = 1; i < times.size(); ++i)
        gap = std::min (gap, times[i] - times[i - 1]);

    return gap;
}

// Lets the glows settle on the shown band so later frames start from rest.
void settle (DisplayFrameDriver& d)
{
    run (d, 200, 16.0, [] (Inputs&, int) {}, 1000.0 - 200 * 16.0);
}
} // namespace

TEST (DisplayFrameDriver, ThrottlesByReason)
{
    struct Case
    {
        const char* name;
        std::function<void (Inputs&, int)> shape;
        double minGapMs;
        size_t minRepaints, maxRepaints;   // over 60 frames 5 ms apart (300 ms)
    };

    const Case cases[] = {
        { "spectrum only", [] (Inputs& in, int) { in.spectrumMoved = true; }, 24.0, 11, 13 },
        { "graph drag", [] (Inputs& in, int) { in.dragBand = 40; in.shownBand = 40; }, 15.0, 18, 20 },
        { "band list drag", [] (Inputs& in, int) { in.listDragging = true; }, 15.0, 18, 20 },
        { "console strip drag", [] (Inputs& in, int) { in.stripDragging = true; }, 15.0, 18, 20 },
        { "ribbon fading", [] (Inputs& in, int) { in.ribbonLevel = 0.5f; }, 15.0, 18, 20 },
        { "curve easing", [] (Inputs& in, int) { in.curveAnimating = true; }, 15.0, 18, 20 },
    };

    for (const auto& c : cases)
    {
        DisplayFrameDriver d;
        settle (d);
        const auto repaints = run (d, 60, 5.0, c.shape);
        EXPECT_GE (smallestGap (repaints), c.minGapMs) << c.name;
        EXPECT_GE (repaints.size(), c.minRepaints) << c.name;
        EXPECT_LE (repaints.size(), c.maxRepaints) << c.name;
    }
}

TEST (DisplayFrameDriver, IdleGraphStopsRepaintingAndARequestIsServedOnce)
{
    DisplayFrameDriver d;
    settle (d);
    EXPECT_FALSE (d.isGlowAnimating());
    EXPECT_TRUE (run (d, 100, 16.7, [] (Inputs&, int) {}).empty());
    EXPECT_TRUE (d.isSpectrumIdle());

    d.requestGraphRepaint();
    EXPECT_EQ (run (d, 10, 16.7, [] (Inputs&, int) {}, 5000.0).size(), 1u);
    EXPECT_FALSE (d.isRepaintPending());
}

TEST (DisplayFrameDriver, EndOfAnInteractionIsShownAtOnce)
{
    DisplayFrameDriver d;
    settle (d);
    // A drag frame repaints at 1000 ms; the release 2 ms later is inside the throttle but shows.
    auto repaints = run (d, 1, 2.0, [] (Inputs& in, int) { in.dragBand = 53; });
    ASSERT_EQ (repaints.size(), 1u);
    repaints = run (d, 1, 2.0, [] (Inputs&, int) {}, 1002.0);
    EXPECT_EQ (repaints.size(), 1u);
}

TEST (DisplayFrameDriver, UnlaidOutGraphNeverRepaintsButCountsSpectrumFrames)
{
    DisplayFrameDriver d;
    const auto repaints = run (d, 10, 33.0, [] (Inputs& in, int)
    {
        in.graphWidth = 0.0f;
        in.spectrumMoved = true;
        in.dragBand = 3;
    });
    EXPECT_TRUE (repaints.empty());
    EXPECT_EQ (d.getSpectrumFrameCounter(), 10);
}

TEST (DisplayFrameDriver, GlowEasesWithASixtyMillisecondTimeConstant)
{
    DisplayFrameDriver d;
    const auto hover20 = [] (Inputs& in, int) { in.hoveredBand = 20; };

    // The first frame has no predecessor and counts as a 16 ms step.
    run (d, 1, 0.0, hover20);
    const auto first = d.getBandGlow()[20];
    EXPECT_NEAR (first, 1.0f - std::exp (-16.0f / 60.0f), 1.0e-4f);
    EXPECT_EQ (d.getBandGlow()[53], first);   // the shown band rises alike
    EXPECT_EQ (d.getBandGlow()[21], 0.0f);

    // Four 15 ms steps make 60 ms: the remaining distance shrinks by e.
    run (d, 4, 15.0, hover20, 1015.0);
    const auto afterSixty = d.getBandGlow()[20];
    EXPECT_NEAR (1.0f - afterSixty, (1.0f - first) * std::exp (-1.0f), 1.0e-3f);
    EXPECT_TRUE (d.isGlowAnimating());

    // A stall counts as 100 ms, not more; the dragged band is lit at once.
    run (d, 1, 0.0, [] (Inputs& in, int) { in.dragBand = 90; }, 60000.0);
    EXPECT_NEAR (d.getBandGlow()[20], afterSixty * std::exp (-100.0f / 60.0f), 1.0e-3f);
    EXPECT_EQ (d.getBandGlow()[90], 1.0f);
}
