// The graph inside the running editor: the curve of a factory preset against the bands' designs,
// colours on a snapshot, the 33 ms poll into the display engine, the watchdog's frame rate and
// the idle stop, and painting on the OpenGL thread.

#include "tests/editor/EditorTestAccess.h"
#include "editor/RepaintWatchdog.h"
#include "editor/graph/GraphGeometry.h"
#include "engine/BandResponseSnapshot.h"
#include "presets/PresetManager.h"
#include "tests/editor/EditorTestKit.h"

#include <cmath>
#include <vector>

using namespace EditorTestKit;

namespace
{
class GraphEditor : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    // Paints until the eased curve has reached its target (each paint a long step later).
    juce::Image settledSnapshot()
    {
        juce::Image image;

        for (int i = 0; i < 4; ++i)
        {
            clock.setNow (clock.nowMs() + 300.0);
            image = snapshot();
        }

        return image;
    }

    double summedDesignDb (double hz) const
    {
        auto sum = 0.0;

        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            if (const auto s = processor->displayEngine.readBandSnapshot (b); s && ! s->flat)
                sum += 20.0 * std::log10 (s->getMagnitudeAtFrequency (hz));

        return sum;
    }

    std::vector<int> sequences() const
    {
        std::vector<int> result;

        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        {
            const auto s = processor->displayEngine.readBandSnapshot (b);
            result.push_back (s ? s->sequence : 0);
        }

        return result;
    }

    void loadPreset (const juce::String& name)
    {
        const auto* info = EditorTestAccess (*editor).presetManager().findPreset (name);
        ASSERT_NE (info, nullptr) << name;
        ASSERT_TRUE (EditorTestAccess (*editor).presetManager().loadPreset (*info));
        advance (80);
    }

    juce::Point<float> bandPoint (int band) const
    {
        const auto area = EditorTestAccess (*editor).graphArea();
        const auto x = GraphGeometry::freqToX (area, WeaverEngine::getBandTable()[(size_t) band].frequency);
        return { x, EditorTestAccess (*editor).graph().curveYAt (x, area.getCentreY()) };
    }
};

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST_F (GraphEditor, CurveOfAFactoryPresetFollowsTheBandsDesigns)
{
    openEditor();
    loadPreset ("Vocal - Male Lead");
    settledSnapshot();

    const auto area = EditorTestAccess (*editor).graphArea();
    const auto& curve = EditorTestAccess (*editor).graph().curve;
    const auto& targets = curve.getCurveTargetY();
    ASSERT_EQ (targets.size(), (size_t) (area.getWidth() / 2.0f));

    // Wherever the response is smooth over the 2 px a drawn point covers, the curve sits within a
    // pixel of the summed design; the allowance grows with the local change.
    auto compared = 0;

    for (size_t k = 0; k + 1 < targets.size(); k += 7)
    {
        const auto x = area.getX() + 2.0f * (float) k;
        const auto y = GraphGeometry::levelToY (area, (float) summedDesignDb (GraphGeometry::xToFreq (area, x)));
        const auto yNext = GraphGeometry::levelToY (area, (float) summedDesignDb (GraphGeometry::xToFreq (area, x + 2.0f)));
        const auto expected = juce::jlimit (area.getY(), area.getBottom(), y);
        EXPECT_NEAR (targets[k], expected, 1.0f + std::abs (yNext - y)) << "x " << x;
        EXPECT_NEAR (curve.getCurveY()[k], targets[k], 0.3f);
        ++compared;
    }

    EXPECT_GT (compared, 70);

    // The preset's cut at band 45 dips and its boost at band 93 rises, with the nodes on the curve.
    EXPECT_GT (bandPoint (45).y, area.getCentreY() + 10.0f);
    EXPECT_LT (bandPoint (93).y, area.getCentreY() - 10.0f);
}

TEST_F (GraphEditor, SnapshotColoursShowFillNodesAndIsolateDimming)
{
    openEditor();
    loadPreset ("Vocal - Male Lead");
    setParameter ("selectedBand", 53);
    advance (80);
    auto image = settledSnapshot();

    const auto area = EditorTestAccess (*editor).graphArea();
    const auto boost = bandPoint (93);
    const auto at = [&] (float x, float y) { return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)); };

    // Under a boost the accent fill tints the plate blue; well above the curve the plate is dark.
    const auto underBoost = at (boost.x + 12.0f, (boost.y + area.getCentreY()) * 0.5f + 1.0f);
    const auto aboveBoost = at (boost.x + 12.0f, area.getY() + 40.0f);
    EXPECT_GT (underBoost.getBlue() - underBoost.getRed(), 12) << underBoost.toDisplayString (false);
    EXPECT_LT (brightness (aboveBoost), 90) << aboveBoost.toDisplayString (false);

    // The focused band is a white disc on the curve; a shaped band an accent disc.
    const auto focused = bandPoint (53);
    EXPECT_GT (brightness (at (focused.x, focused.y)), 600);
    // The disc's lit upper half, clear of the curve's stroke.
    const auto shaped = at (boost.x, boost.y - 2.0f);
    EXPECT_GT (shaped.getBlue(), 150) << shaped.toDisplayString (false);

    // Isolating dims every node but the focused one to a fifth.
    processor->isolateRequested.store (true);
    image = settledSnapshot();
    EXPECT_LT (brightness (at (boost.x, boost.y - 2.0f)), brightness (shaped) / 2);
    EXPECT_GT (brightness (at (focused.x, focused.y)), 600);
    processor->isolateRequested.store (false);
}

TEST_F (GraphEditor, PollCarriesHostChangesIntoTheDisplayEngineAndNothingMore)
{
    openEditor();
    advance (80);
    auto before = sequences();

    // One band automated from the host: it alone is redesigned, within a tick.
    setParameter ("band70", 6.0f);
    advance (60);
    EXPECT_EQ (processor->displayEngine.getBandGain (70), 6.0f);
    auto after = sequences();

    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        if (b == 70)
            continue;

        EXPECT_EQ (after[(size_t) b], before[(size_t) b]) << "band " << b;
    }

    EXPECT_GT (after[70], before[70]);

    // Punchy sustain does not change a response: nothing is redesigned.
    setParameter ("punchySustain", 0.9f);
    advance (80);
    EXPECT_EQ (sequences(), after);

    // A new host rate re-prepares the display engine once, and the cache rebuilds for it.
    const auto prepares = EditorTestAccess (*editor).displayPrepares();
    processor->prepareToPlay (96000.0, 512);
    advance (150);
    EXPECT_EQ (EditorTestAccess (*editor).displayPrepares(), prepares + 1);
    EXPECT_EQ (processor->displayEngine.getSampleRate(), 96000.0);
    snapshot();
    EXPECT_EQ (EditorTestAccess (*editor).graph().responseCache.engineGeneration, processor->displayEngine.getPrepareCounter());
    processor->releaseResources();
}

TEST_F (GraphEditor, WatchdogKeepsFramesComingAndAnIdleGraphStops)
{
    // Both painting paths: the frame decision is theirs alike, and with OpenGL every needless
    // frame costs a whole render.
    for (const auto* noGl : { "1", (const char*) nullptr })
    {
        SCOPED_TRACE (noGl != nullptr ? "software" : "OpenGL");
        ScopedEnv gl ("WRENEQ_NO_GL", noGl);
        openEditor();
        auto& driver = EditorTestAccess (*editor).frameDriver();
        std::vector<float> block (1024);
        juce::Random random (7);

        // Blanks stopped (the message loop is not run, so no vertical blank arrives) while the
        // host calls with audio: every 33 ms tick drives a frame. A repaint asked for is painted
        // at once, as the window would.
        const auto tick = [&] (bool noise)
        {
            for (auto& s : block)
                s = noise ? random.nextFloat() - 0.5f : 0.0f;

            processor->analyzer.pushSamples (block.data(), (int) block.size());
            clock.setNow (clock.nowMs() + 33.0);
            const auto before = driver.getGraphRepaintCount();
            access().watchdogTick();
            if (driver.getGraphRepaintCount() != before)
                snapshot();
        };

        tick (true);
        const auto start = driver.getGraphRepaintCount();

        for (int i = 0; i < 30; ++i)
            tick (true);

        EXPECT_EQ (driver.getGraphRepaintCount() - start, 30);

        // A stopped transport: the host goes on calling with silence. The spectrum falls below
        // the plot within a couple of seconds and the glows settle; after that an idle second
        // repaints nothing, though the levels still creep towards the analyzer's floor.
        settledSnapshot();
        for (int i = 0; i < 90; ++i)
            tick (false);

        const auto settled = driver.getGraphRepaintCount();

        for (int i = 0; i < 30; ++i)
            tick (false);

        EXPECT_EQ (driver.getGraphRepaintCount(), settled);
        EXPECT_TRUE (driver.isSpectrumIdle());
        closeEditor();
    }
}

// A frame of the graph alone (what the spectrum's repaints paint) draws the same pixels as a paint
// of the whole editor, though it takes the short ways: the plate filled instead of its image
// blended, and of the curve's image only the part with something on it.
TEST_F (GraphEditor, AGraphOnlyFrameDrawsWhatTheWholeEditorDraws)
{
    ScopedEnv noGl ("WRENEQ_NO_GL", "1");
    openEditor();
    loadPreset ("Vocal - Male Lead");
    std::vector<float> noise (4096);
    juce::Random random (5);
    for (auto& x : noise)
        x = 0.3f * (random.nextFloat() - 0.5f);
    processor->analyzer.pushSamples (noise.data(), (int) noise.size());
    tick();
    settledSnapshot();

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto whole = snapshot (scale);
        const auto area = access().graphArea().getSmallestIntegerContainer();
        juce::Image part (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        {
            juce::Graphics g (part);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (area);
            editor->paintEntireComponent (g, true);
        }

        int differing = 0;
        for (int y = juce::roundToInt (area.getY() * scale); y < juce::roundToInt (area.getBottom() * scale); ++y)
            for (int x = juce::roundToInt (area.getX() * scale); x < juce::roundToInt (area.getRight() * scale); ++x)
                differing += coloursClose (part.getPixelAt (x, y), whole.getPixelAt (x, y), 2) ? 0 : 1;
        EXPECT_EQ (differing, 0);
    }
}

TEST_F (GraphEditor, ASpectrumThatMovesLessThanHalfAPointIsNoNews)
{
    ScopedEnv noGl ("WRENEQ_NO_GL", "1");
    openEditor();
    auto& driver = EditorTestAccess (*editor).frameDriver();

    // A steady sine: once its level has settled, its frames keep changing the analyzer's levels
    // by fractions of a dB, which the drawn path cannot show.
    double phase = 0.0;
    std::vector<float> block (1024);
    const auto tick = [&]
    {
        for (auto& s : block)
        {
            s = 0.5f * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;
        }
        processor->analyzer.pushSamples (block.data(), (int) block.size());
        clock.setNow (clock.nowMs() + 33.0);
        access().watchdogTick();
        snapshot();   // paints, so the layer knows what the screen shows
    };

    for (int i = 0; i < 90; ++i)
        tick();

    const auto settled = driver.getGraphRepaintCount();
    for (int i = 0; i < 30; ++i)
        tick();

    EXPECT_LE (driver.getGraphRepaintCount() - settled, 3);
    EXPECT_FALSE (driver.isSpectrumIdle());   // the sine is still drawn when something else repaints
}

TEST_F (GraphEditor, OpenGLPaintsTheGraphUnderTheMessageLock)
{
    ScopedEnv gl ("WRENEQ_NO_GL", nullptr);
    openEditor();
    ASSERT_TRUE (EditorTestAccess (*editor).isUsingOpenGL());
    const auto frames = EditorTestAccess (*editor).frameCounter();
    setParameter ("band60", 4.0f);
    tick();

    // The paint asserts the lock on whichever thread runs it; a failed assertion is logged in
    // every build and fails the run. The GL thread paints in its own time: wait for it.
    EXPECT_TRUE (pumpUntil ([&] { return access().graph().background.getRenderCount() > 0 && access().frameCounter() > frames; },
                            5000));
}
