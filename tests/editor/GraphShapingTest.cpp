// Shaping bands on the graph with synthetic pointer events, judged by what the host records: the
// values it sees and the change gestures around them.

#include "tests/editor/EditorTestAccess.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/RadialFilterMenu.h"
#include "tests/editor/EditorTestKit.h"

#include <algorithm>
#include <map>
#include <cmath>

using namespace EditorTestKit;
using Kind = GestureRecorder::Kind;

namespace
{
double centre (int band) { return WeaverEngine::getBandTable()[(size_t) band].frequency; }

class GraphShaping : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    // Off screen unless a test needs focus: nothing paints, so every drag step maps the pointer's
    // travel straight to gain (a plot height is 24 dB) and results are exact.
    void open (bool onScreen = false)
    {
        openEditor (onScreen);
        advance (80); // one poll brings the display engine in step with the parameters
        recorder.events.clear();
    }

    juce::Rectangle<float> area() const { return EditorTestAccess (*editor).graphArea(); }
    float xOf (int band) const { return GraphGeometry::freqToX (area(), centre (band)); }
    float yOf (float db) const { return GraphGeometry::levelToY (area(), db); }
    juce::Point<float> node (int band, float db = 0.0f) const { return { xOf (band), yOf (db) }; }

    void send (void (juce::Component::*handler) (const juce::MouseEvent&), juce::Point<float> p, juce::ModifierKeys mods,
               int clicks = 1)
    {
        (editor.get()->*handler) (Mouse::event (*editor, p, downAt, mods, clicks, handler == &juce::Component::mouseDrag));
    }

    void down (juce::Point<float> p, bool right = false)
    {
        downAt = p;
        send (&juce::Component::mouseDown, p,
              juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Point<float> p) { send (&juce::Component::mouseDrag, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }
    void up (juce::Point<float> p) { send (&juce::Component::mouseUp, p, {}); }

    // Press, move in even steps, release.
    void dragBetween (juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        down (from);

        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps));

        up (to);
    }


    int count (Kind kind, const juce::String& id) const
    {
        const auto index = indexOf (id);
        return (int) std::count_if (recorder.events.begin(), recorder.events.end(),
                                    [&] (const auto& e) { return e.kind == kind && e.index == index; });
    }

    // Every parameter the host saw change was inside exactly one begin/end pair.
    void expectOneGesturePerParameter() const
    {
        EXPECT_EQ (recorder.checkBalanced(), "");
        std::map<int, int> begins;

        for (const auto& e : recorder.events)
            if (e.kind == Kind::Begin)
                ++begins[e.index];

        for (const auto& [index, n] : begins)
            EXPECT_EQ (n, 1) << "parameter " << index << " had " << n << " gestures";
    }

    float engineGain (int band) const { return processor->displayEngine.getBandGain (band); }

    juce::Point<float> downAt;
};
} // namespace

TEST_F (GraphShaping, AGainDragIsOneGesturePerParameterAndSelectsTheBandOnce)
{
    setParameter ("selectedBand", 10.0f);
    open();

    // Pressing 5 px off the node still moves the node by the pointer's travel.
    const auto h = area().getHeight();
    const auto from = node (53).translated (0.0f, 5.0f);
    dragBetween (from, from.translated (0.0f, -h / 4.0f));

    EXPECT_NEAR (realValue ("band53"), 6.0f, 0.05f);
    EXPECT_NEAR (engineGain (53), 6.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 53.0f);
    EXPECT_EQ (count (Kind::Value, "selectedBand"), 1);
    EXPECT_GT (count (Kind::Value, "band53"), 4);
    expectOneGesturePerParameter();
    EXPECT_EQ (EditorTestAccess (*editor).interaction().drag.getDragBand(), -1);
}

// The pointer moves a gain by the range the graph shows: an eighth of the plot's height is a
// quarter of the range, whichever range is chosen.
TEST_F (GraphShaping, AGainDragFollowsTheGraphsRange)
{
    open();
    const auto h = area().getHeight();

    for (const auto range : GraphGeometry::kRangeChoicesDb)
    {
        SCOPED_TRACE (range);
        EditorTestAccess (*editor).chooseGraphRange (range);
        setParameter ("band53", 0.0f);
        tick();
        const auto from = GraphGeometry::levelToY (area(), 0.0f, range);
        dragBetween ({ xOf (53), from }, { xOf (53), from - h / 8.0f });
        EXPECT_NEAR (realValue ("band53"), range / 4.0f, 0.06f);
    }
}

TEST_F (GraphShaping, ASidewaysMoveHopsOverShapedBandsAndCarriesAllFourSettings)
{
    setParameter ("band40", 5.0f);
    setParameter ("bandQ40", 2.0f);
    setParameter ("bandType40", 1.0f);
    setParameter ("bandSlope40", 0.5f);
    setParameter ("band41", 3.0f);
    setParameter ("bandType42", 6.0f);
    open();

    // Along the node's height, past both shaped neighbours and two more free bands.
    const auto from = node (40, 5.0f);
    dragBetween (from, { xOf (45), from.y }, 10);

    const struct
    {
        int band;
        float gain, q, type, slope;
    } expected[] = {
        { 40, 0.0f, 4.318f, 0.0f, 0.0f },   // the source is back at its defaults
        { 41, 3.0f, 4.318f, 0.0f, 0.0f },   // the shaped neighbours are untouched
        { 42, 0.0f, 4.318f, 6.0f, 0.0f },
        { 43, 0.0f, 4.318f, 0.0f, 0.0f },   // passed through on the way
        { 44, 0.0f, 4.318f, 0.0f, 0.0f },
        { 45, 5.0f, 2.0f, 1.0f, 0.5f },     // the band arrived with everything
    };

    for (const auto& e : expected)
    {
        const auto b = juce::String (e.band);
        EXPECT_NEAR (realValue ("band" + b), e.gain, 1.0e-4f) << b;
        EXPECT_NEAR (realValue ("bandQ" + b), e.q, 1.0e-3f) << b;
        EXPECT_FLOAT_EQ (realValue ("bandType" + b), e.type) << b;
        EXPECT_NEAR (realValue ("bandSlope" + b), e.slope, 1.0e-4f) << b;
        EXPECT_EQ (processor->displayEngine.getBandFilterType (e.band), (int) e.type) << b;
    }

    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 45.0f);
    EXPECT_EQ (count (Kind::Begin, "selectedBand"), 1) << "one selection gesture for the whole drag";
    EXPECT_EQ (count (Kind::Value, "band41"), 0);
    EXPECT_EQ (count (Kind::Value, "bandType42"), 0);
    expectOneGesturePerParameter();
}

TEST_F (GraphShaping, PullingAFlatBandDownAtTheEdgesChangesItsShape)
{
    const struct
    {
        int band;   // 12: 41.2 Hz, 67: 1 kHz, 116: 16.7 kHz
        float startGain;
        int type;   // after the pull
        bool qDrag;
    } cases[] = {
        { 12, 0.0f, 4, true },     // a flat low band becomes a Low Cut whose Q the drag then sets
        { 12, 1.0f, 0, false },    // a band already shaped keeps its type
        { 116, 0.0f, 2, false },   // a flat high band becomes a High Shelf being cut
        { 67, 0.0f, 0, false },    // in the middle nothing changes shape
    };

    open();
    const auto h = area().getHeight();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "band " << c.band << " from " << c.startGain << " dB");
        const auto b = juce::String (c.band);
        EditorTestAccess (*editor).resetButton().triggerClick(); // a posted click
        advance (40);
        setParameter ("band" + b, c.startGain);
        advance (80);
        recorder.events.clear();

        const auto from = node (c.band, c.startGain);
        down (from);
        dragTo (from.translated (0.0f, 7.0f));
        dragTo (from.translated (0.0f, 7.0f + h / 16.0f));
        up (from.translated (0.0f, 7.0f + h / 16.0f));

        EXPECT_FLOAT_EQ (realValue ("bandType" + b), (float) c.type);
        EXPECT_EQ (EditorTestAccess (*editor).interaction().drag.getDragBand(), -1);

        if (c.qDrag)
        {
            // The conversion sets Q 0.707 at the 7 px mark; a sixteenth of the height further
            // down multiplies it by 2^(8/16).
            EXPECT_NEAR (realValue ("bandQ" + b), 0.707f * std::sqrt (2.0f), 2.0e-3f);
            EXPECT_FLOAT_EQ (realValue ("band" + b), 0.0f);
        }
        else
        {
            EXPECT_NEAR (realValue ("band" + b), c.startGain - 24.0f * (7.0f / h + 1.0f / 16.0f), 0.06f);
        }

        if (c.type != 0 && c.startGain == 0.0f)
        {
            EXPECT_NEAR (realValue ("bandQ" + b), c.qDrag ? 0.707f * std::sqrt (2.0f) : 0.707f, 2.0e-3f);
        }

        expectOneGesturePerParameter();
    }
}

TEST_F (GraphShaping, QDragsStopAtTheirLimitsAndLeaveGainAlone)
{
    setParameter ("bandType53", 5.0f); // Notch: dragged for Q
    setParameter ("band53", 2.0f);
    open();
    const auto h = area().getHeight();

    const struct
    {
        float dy, q;
    } cases[] = { { h, 20.0f }, { -h, 0.5f }, { h / 8.0f, 0.5f * 2.0f } };

    for (const auto& c : cases)
    {
        recorder.events.clear();
        const auto from = node (53);
        dragBetween (from, from.translated (0.0f, c.dy));
        EXPECT_NEAR (realValue ("bandQ53"), c.q, 2.0e-3f) << c.dy;
        EXPECT_FLOAT_EQ (realValue ("band53"), 2.0f) << c.dy;
        EXPECT_EQ (count (Kind::Value, "band53"), 0) << c.dy;
        expectOneGesturePerParameter();
    }
}

TEST_F (GraphShaping, ReleaseSnapsAHairlineGainToExactlyZero)
{
    open();
    const auto h = area().getHeight();

    // 0.1 dB is a real setting and stays; 0.07 dB is a slip of the hand and goes.
    const struct
    {
        float gain, expected;
    } cases[] = { { 0.07f, 0.0f }, { 0.1001f, 0.1f }, { -0.07f, 0.0f } };

    for (const auto& c : cases)
    {
        EditorTestAccess (*editor).resetButton().triggerClick();
        advance (80);
        recorder.events.clear();
        const auto from = node (53);
        dragBetween (from, from.translated (0.0f, -c.gain * h / 24.0f), 2);

        EXPECT_NEAR (realValue ("band53"), c.expected, 1.0e-5f) << c.gain;
        // The graph shows what plays: the parameter's value.
        EXPECT_EQ (engineGain (53), realValue ("band53")) << c.gain;
        expectOneGesturePerParameter();
    }
}

TEST_F (GraphShaping, DoubleClickFlattensGainAndTypeButKeepsQAndSlope)
{
    setParameter ("band53", 6.0f);
    setParameter ("bandType53", 1.0f);
    setParameter ("bandQ53", 2.0f);
    setParameter ("bandSlope53", 0.4f);
    setParameter ("selectedBand", 10.0f);
    open();

    // As JUCE delivers it: the second press and release, then the double-click.
    const auto p = node (53, 6.0f);
    down (p);
    up (p);
    send (&juce::Component::mouseDoubleClick, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2);

    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
    EXPECT_FLOAT_EQ (realValue ("bandType53"), 0.0f);
    EXPECT_NEAR (realValue ("bandQ53"), 2.0f, 1.0e-3f);
    EXPECT_NEAR (realValue ("bandSlope53"), 0.4f, 1.0e-4f);
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 53.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (GraphShaping, TheTypeMenuOpensOnTheNodeAndAChoiceWritesTypeAndQInGestures)
{
    setParameter ("bandType60", 3.0f);
    open (true);
    auto& owner = EditorTestAccess (*editor).interaction().typeMenu;

    down (node (60), true);
    auto* menu = owner.getMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getCurrentType(), 3);
    EXPECT_EQ (menu->getTitle(), GraphGeometry::roundedFreqString (centre (60)) + " Hz");
    EXPECT_EQ (menu->getBounds().getCentre(), juce::Point<int> ((int) xOf (60), (int) yOf (0.0f)));
    EXPECT_TRUE (menu->hasKeyboardFocus (false));
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 60.0f);

    const struct
    {
        int type;
        float q;
    } choices[] = { { 4, 0.707f }, { 5, 4.318f }, { 1, 0.707f }, { 0, 4.318f } };

    for (const auto& c : choices)
    {
        recorder.events.clear();
        down (node (60), true);
        menu = owner.getMenu();
        ASSERT_NE (menu, nullptr);

        // The middle of wedge `type`, 53 px out, clockwise from 12 o'clock.
        const auto a = ((float) c.type + 0.5f) * juce::MathConstants<float>::pi / 4.0f;
        const auto at = menu->getLocalBounds().toFloat().getCentre() + juce::Point<float> (std::sin (a), -std::cos (a)) * 53.0f;
        menu->mouseDown (Mouse::event (*menu, at, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        pumpUntil ([&] { return owner.getMenu() == nullptr; }, 500);

        EXPECT_EQ (owner.getMenu(), nullptr) << "deleted after it closed";
        EXPECT_FLOAT_EQ (realValue ("bandType60"), (float) c.type);
        EXPECT_NEAR (realValue ("bandQ60"), c.q, 1.0e-3f);
        EXPECT_EQ (recorder.checkBalanced(), "");
    }
}

TEST_F (GraphShaping, AClosedMenusPendingDeletionSparesTheNewerMenu)
{
    open (true);
    auto& owner = EditorTestAccess (*editor).interaction().typeMenu;

    down (node (53), true);
    ASSERT_NE (owner.getMenu(), nullptr);
    owner.getMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // deletion posted

    // Before the posted deletion runs, a right-click opens a menu on another band.
    down (node (70), true);
    auto* newer = owner.getMenu();
    ASSERT_NE (newer, nullptr);
    advance (60);

    EXPECT_EQ (owner.getMenu(), newer);
    EXPECT_TRUE (newer->isVisible());
    EXPECT_EQ (newer->getParentComponent(), editor.get());
    EXPECT_EQ (newer->getTitle(), GraphGeometry::roundedFreqString (centre (70)) + " Hz");

    // A click elsewhere in the editor takes the focus: the menu closes and goes.
    editor->grabKeyboardFocus();
    pumpUntil ([&] { return owner.getMenu() == nullptr; }, 500);
    EXPECT_EQ (owner.getMenu(), nullptr);
}

TEST_F (GraphShaping, KeysToggleIsolateAndListButNeverFromATextField)
{
    open (true);
    auto held = false;
    EditorTestAccess (*editor).interaction().isKeyDown = [&held] (int key) { return held && (key == 's' || key == 'S'); };
    const auto press = [&] (bool down) { held = down; editor->keyStateChanged (down); };

    // Holding S toggles once, however many key events the hold brings; the next press toggles back.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('s', {}, 's')));
    press (true);
    press (true);
    press (true);
    EXPECT_TRUE (processor->isolateRequested.load());
    EXPECT_TRUE (EditorTestAccess (*editor).isoButton().getToggleState());
    press (false);
    press (true);
    EXPECT_FALSE (processor->isolateRequested.load());
    press (false);

    const auto listBefore = EditorTestAccess (*editor).isListMode();
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_NE (EditorTestAccess (*editor).isListMode(), listBefore);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));

    // A name being typed: neither key is a shortcut.
    juce::TextEditor field;
    editor->addAndMakeVisible (field);
    field.setBounds (100, 100, 200, 24);
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    const auto listNow = EditorTestAccess (*editor).isListMode();

    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('s', {}, 's')));
    press (true);
    EXPECT_EQ (EditorTestAccess (*editor).isListMode(), listNow);
    EXPECT_FALSE (processor->isolateRequested.load());

    // Still held when the focus comes back: that press was the field's.
    editor->grabKeyboardFocus();
    press (true);
    EXPECT_FALSE (processor->isolateRequested.load());
    press (false);
    editor->removeChildComponent (&field);
    EXPECT_EQ (recorder.countValues(), 0) << "isolation is no parameter";
}

TEST_F (GraphShaping, HoverFollowsThePointerAndClearsOffTheGraph)
{
    open();
    auto& drag = EditorTestAccess (*editor).interaction().drag;
    const auto move = [&] (juce::Component& from, juce::Point<float> p) { editor->mouseMove (Mouse::event (from, p, p, {})); };

    move (*editor, node (53).translated (3.0f, 40.0f));
    EXPECT_EQ (drag.getHoveredBand(), 53);
    move (*editor, { xOf (53), area().getBottom() + 5.0f });
    EXPECT_EQ (drag.getHoveredBand(), -1) << "below the plot";
    move (*editor, node (80));
    EXPECT_EQ (drag.getHoveredBand(), 80);
    move (EditorTestAccess (*editor).isoButton(), { 2.0f, 2.0f });
    EXPECT_EQ (drag.getHoveredBand(), -1) << "over the ISO button";

    // A press on ISO reaches the editor as its listener, in the button's own coordinates, and
    // toggles isolation only.
    editor->mouseDown (Mouse::event (EditorTestAccess (*editor).isoButton(), { 2.0f, 2.0f }, { 2.0f, 2.0f },
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (processor->isolateRequested.load());
    EXPECT_EQ (drag.getDragBand(), -1);
    EXPECT_EQ (recorder.countValues(), 0);
}

TEST_F (GraphShaping, OnScreenTheDrawnCurveFollowsThePointerAtTheBandsCentre)
{
    open (true);
    setParameter ("band43", 4.0f); // a neighbour whose skirt adds to the curve at band 40
    advance (100.0);
    auto& cache = EditorTestAccess (*editor).graph().responseCache;

    // Drawn bells need not peak at exactly their nominal gain, and neighbours add their skirts:
    // the drag solves for the gain that puts the drawn curve under the pointer.
    const struct
    {
        int band;
        float target;
    } cases[] = { { 40, -7.5f }, { 53, 6.0f } };

    for (const auto& c : cases)
    {
        recorder.events.clear();
        const auto from = node (c.band), to = node (c.band, c.target);
        down (from);

        const auto col = (size_t) juce::roundToInt ((xOf (c.band) - area().getX()) / cache.pointSpacing);
        const auto drawnAtCentre = [&] { return cache.valid ? cache.compositeDb[col] : 100.0; };

        // The steps, then events with the pointer held still, as a hand makes them, until the
        // frames (which fall when they will on a busy machine) show the curve under the pointer.
        for (int i = 1; i <= 40; ++i)
        {
            dragTo (from + (to - from) * ((float) juce::jmin (i, 12) / 12.0f));
            // The frame clock moves on, so the graph repaints between steps; the window paints.
            advance (30.0);
            pumpMessages (30);

            if (i >= 12 && std::abs (drawnAtCentre() - c.target) < 0.1)
                break;
        }

        ASSERT_TRUE (cache.valid);
        EXPECT_NEAR (cache.compositeDb[col], c.target, 0.25) << "band " << c.band;
        up (to);
        expectOneGesturePerParameter();
    }
}

TEST_F (GraphShaping, TheHeaderMenuOffersHelpOnlyThroughItsHooks)
{
    open();

    // Item ID -> (text, enabled, ticked), sub-menus included.
    const auto items = [this]
    {
        std::map<int, std::tuple<juce::String, bool, bool>> result;
        const auto menu = EditorTestAccess (*editor).createHeaderMenu(); // the iterator holds a reference
        juce::PopupMenu::MenuItemIterator it (menu, true);

        while (it.next())
            if (const auto& item = it.getItem(); item.itemID != 0)
                result[item.itemID] = { item.text, item.isEnabled, item.isTicked };

        return result;
    };

    // The editor wires Quick Start and the tutorial as it builds itself.
    auto wired = items();
    EXPECT_EQ (std::get<0> (wired[2]), "About VELA EQ Obsidian");
    EXPECT_TRUE (std::get<1> (wired[3])) << "Quick Start";
    EXPECT_TRUE (std::get<1> (wired[5])) << "Tutorial";
    EXPECT_TRUE (std::get<2> (wired[1100])) << "100 % is ticked";
    EXPECT_FALSE (std::get<2> (wired[1150]));

    // Without a hook an item shows greyed instead of doing nothing.
    EditorTestAccess (*editor).interaction().onQuickStart = nullptr;
    EditorTestAccess (*editor).interaction().onTutorial = nullptr;
    const auto unhooked = items();
    EXPECT_FALSE (std::get<1> (unhooked.at (3)));
    EXPECT_FALSE (std::get<1> (unhooked.at (5)));
}
