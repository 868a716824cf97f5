// Every write from the editor reaches the host inside a begin/end pair, also when the editor
// closes or leaves its window in the middle of a drag.

#include "tests/editor/EditorTestAccess.h"
#include "editor/graph/GraphGeometry.h"
#include "tests/editor/EditorTestKit.h"

#include <algorithm>
#include <functional>
#include <cmath>

using namespace EditorTestKit;

namespace
{
// Opens the editor with band 53 selected and clears the recorder, so each test sees only the host
// events it causes.
class EditorGestures : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
        setParameter ("selectedBand", 53.0f);
        openEditor();
        recorder.events.clear();
    }

    // Drags 40 px upward from the slider's centre; with `release` false the mouse stays down and
    // the gesture open.
    void dragKnob (juce::Slider& s, bool release)
    {
        const auto c = s.getLocalBounds().getCentre().toFloat();
        Mouse::drag (s, c, c.translated (0.0f, -40.0f), release);
    }
};
} // namespace

TEST_F (EditorGestures, KnobDragsAreOneGestureOnTheSelectedBandsParameter)
{
    const struct
    {
        const char* id;
        KnobRow::Which knob;
    } cases[] = {
        { "band53", KnobRow::Gain },
        { "bandSlope53", KnobRow::Slope },
        { "bandQ53", KnobRow::Q },
    };

    for (const auto& c : cases)
    {
        recorder.events.clear();
        // The knob row acts on the selected band, so each knob must write only that band's
        // parameter (suffix 53).
        dragKnob (EditorTestAccess (*editor).knobs().knob (c.knob).slider, true);

        EXPECT_EQ (written(), std::vector<int> { indexOf (c.id) }) << c.id;
        // More than one value shows the drag passed through intermediate values, not just a final
        // one.
        EXPECT_GT (recorder.countValues(), 1) << c.id;
        EXPECT_EQ (recorder.checkBalanced(), "") << c.id;
        // One gesture for the whole drag, not one per move.
        EXPECT_EQ (std::count_if (recorder.events.begin(), recorder.events.end(),
                                  [] (auto& e) { return e.kind == GestureRecorder::Kind::Begin; }), 1) << c.id;
    }

    // A double-click back to the default is a gesture of its own as well.
    recorder.events.clear();
    auto& gain = EditorTestAccess (*editor).gainKnob().slider;
    const auto c = gain.getLocalBounds().getCentre().toFloat();
    // A click count of 2 makes this a double-click on the gain knob.
    gain.mouseDoubleClick (Mouse::event (gain, c, c, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
    // A double-click brings gain back to 0.
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
    EXPECT_EQ (written(), std::vector<int> { indexOf ("band53") });
    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (EditorGestures, ResetWritesEveryBandInsideGesturesAndLeavesTheRest)
{
    setParameter ("band10", 5.0f);
    setParameter ("bandType20", 3.0f);
    setParameter ("bandQ30", 9.0f);
    setParameter ("bandSlope40", 0.5f);
    setParameter ("mix", 0.4f);
    recorder.events.clear();

    EditorTestAccess (*editor).resetButton().triggerClick();
    // Lets the clock run 50 ms before the parameters are read.
    advance (50);

    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_FLOAT_EQ (realValue ("band10"), 0.0f);
    EXPECT_FLOAT_EQ (realValue ("bandType20"), 0.0f);
    // Q resets to 4.318 rather than to zero, unlike gain, type and slope.
    EXPECT_NEAR (realValue ("bandQ30"), 4.318f, 1.0e-3f);
    EXPECT_FLOAT_EQ (realValue ("bandSlope40"), 0.0f);
    // Mix and the selected band are outside the reset and keep their values.
    EXPECT_FLOAT_EQ (realValue ("mix"), 0.4f);
    EXPECT_FLOAT_EQ (realValue ("selectedBand"), 53.0f);
    // The display engine must follow the reset type as well as the parameter.
    EXPECT_EQ (processor->displayEngine.getBandFilterType (20), 0);
}

// Whatever control a drag is on, closing the editor or taking it off its window mid-drag ends
// every gesture the drag opened; a release that arrives late changes nothing.
TEST_F (EditorGestures, ClosingOrLeavingTheWindowMidDragEndsEveryGesture)
{
    // Band 41 is given gain, so moving band 40's node to band 43 passes a shaped band.
    setParameter ("band41", 3.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto node = [this] (int band)
    {
        const auto area = access().graphArea();
        // Node position: x from the band's frequency in the band table, y at level 0.
        return juce::Point<float> (GraphGeometry::freqToX (area, WeaverEngine::getBandTable()[(size_t) band].frequency),
                                   GraphGeometry::levelToY (area, 0.0f));
    };

    const struct
    {
        const char* control;
        std::function<void()> startDrag;
    } controls[] = {
        { "gain knob", [this] { dragKnob (access().gainKnob().slider, false); } },
        { "graph node, moved over a shaped band",
          [this, node, left]
          {
              const auto from = node (40);
              editor->mouseDown (Mouse::event (*editor, from, from, left));
              // The first drag raises the node by 30 px, changing gain; the next drag moves it
              // sideways to band 43's x.
              editor->mouseDrag (Mouse::event (*editor, from.translated (0.0f, -30.0f), from, left, 1, true));
              // A move: the source's and the target's gestures open.
              editor->mouseDrag (Mouse::event (*editor, { node (43).x, from.y - 30.0f }, from, left, 1, true));
          } },
    };

    // Two controls times closed or detached makes four rounds, each starting on a freshly opened
    // editor.
    for (const auto& c : controls)
        for (const auto close : { true, false })
        {
            SCOPED_TRACE (testing::Message() << c.control << (close ? ", closed" : ", detached"));
            // The previous round always ends with closeEditor, so the editor is reopened here.
            if (editor == nullptr)
                openEditor();

            recorder.events.clear();
            c.startDrag();
            ASSERT_GT (recorder.countValues(), 0);
            // checkBalanced returns a non-empty description while any begin lacks its end.
            ASSERT_NE (recorder.checkBalanced(), "") << "the drag is still open";

            if (close)
                closeEditor();
            else
                window->removeChildComponent (editor.get());

            EXPECT_EQ (recorder.checkBalanced(), "");

            if (! close)
            {
                // A drag band of -1 shows the drag state was cleared when the editor was detached.
                EXPECT_EQ (access().interaction().drag.getDragBand(), -1);
                // A release with no buttons held, arriving after the gestures were closed.
                editor->mouseUp (Mouse::event (*editor, node (40), node (40), {}));
                EXPECT_EQ (recorder.checkBalanced(), "") << "the late release";
            }

            closeEditor();
        }
}

TEST_F (EditorGestures, TurningSelectCarriesAShapedBandAndNothingElseDoes)
{
    struct Case
    {
        float gain;
        int type;
        bool byHand, carries;
    };

    // Only a band shaped by gain or type is carried, and only when the selection is turned by
    // hand.
    const Case cases[] = {
        { 0.2f, 0, true, true },    // shaped by gain
        { 0.0f, 4, true, true },    // shaped by type (Low Cut)
        { 0.0f, 0, true, false },   // a flat Bell: nothing to carry
        { 0.2f, 0, false, false },  // selection moved by automation
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gain " << c.gain << " type " << c.type << (c.byHand ? " by hand" : " automated"));
        // Each case starts from reset parameters.
        EditorTestAccess (*editor).resetButton().triggerClick();
        advance (40);
        setParameter ("selectedBand", 53.0f);
        setParameter ("band53", c.gain);
        setParameter ("bandType53", (float) c.type);
        // The editor's poll brings the display engine in step: wait for it, not for a fixed time
        // (a slow machine or a sanitizer build can miss a fixed wait).
        for (int waited = 0; waited < 3000 && (processor->displayEngine.getBandFilterType (53) != c.type
                                               || std::abs (processor->displayEngine.getBandGain (53) - c.gain) > 1.0e-4f);
             waited += 10)
            advance (10);
        ASSERT_EQ (processor->displayEngine.getBandFilterType (53), c.type);
        recorder.events.clear();

        // By hand: a 40 px upward drag on the select knob moves the selection away from 53.
        if (c.byHand)
        {
            auto& select = EditorTestAccess (*editor).selectKnob().slider;
            const auto centre = select.getLocalBounds().getCentre().toFloat();
            Mouse::drag (select, centre, centre.translated (0.0f, -40.0f));
        }
        else
        {
            setParameter ("selectedBand", 70.0f);
            // Cleared after the automated write, so any value recorded during the 80 ms wait would
            // come from the editor reacting to the automation.
            recorder.events.clear();
            advance (80);
            EXPECT_EQ (recorder.countValues(), 0);
        }

        const auto selected = (int) realValue ("selectedBand");
        ASSERT_NE (selected, 53);
        EXPECT_EQ (recorder.checkBalanced(), "");

        // When carried, the shape lands on the new selection and band 53 is left flat; otherwise
        // band 53 keeps its shape and the new band stays flat.
        const auto landed = c.carries ? selected : 53;
        const auto other = c.carries ? 53 : selected;
        EXPECT_NEAR (realValue ("band" + juce::String (landed)), c.gain, 1.0e-4f);
        EXPECT_FLOAT_EQ (realValue ("bandType" + juce::String (landed)), (float) c.type);
        EXPECT_NEAR (realValue ("band" + juce::String (other)), 0.0f, 1.0e-4f);
        EXPECT_FLOAT_EQ (realValue ("bandType" + juce::String (other)), 0.0f);
        // The display engine must show the type on the band that holds the shape.
        EXPECT_EQ (processor->displayEngine.getBandFilterType (landed), c.type);
    }
}
