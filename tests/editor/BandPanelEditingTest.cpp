// The band list and the console strip on a real editor: what they list, what their drags and
// menus write (always inside gestures that close), the FREQ walk, and drags cut short by a
// rebuild or a hidden panel.

#include "tests/editor/EditorTestAccess.h"
#include "editor/panels/BandListRow.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/BandStripColumn.h"
#include "tests/editor/EditorTestKit.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace EditorTestKit;

namespace
{
using ListView = BandListView;
using Row = ListView::Row;
using Column = BandStripView::Column;
const juce::ModifierKeys kLeft (juce::ModifierKeys::leftButtonModifier);

class BandPanels : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
        openEditor();
    }

    WeaverEngine& engine() { return processor->displayEngine; }
    ListView& list() { return EditorTestAccess (*editor).bandList(); }
    BandStripView& strip() { return EditorTestAccess (*editor).bandStrip(); }

    // A band shaped as the host would set it; the display engine follows at once, and the
    // recorder forgets the host's writes.
    void shape (int band, float gain, int type = 0, float q = 4.318f)
    {
        const auto b = juce::String (band);
        setParameter ("bandType" + b, (float) type);
        setParameter ("band" + b, gain);
        setParameter ("bandQ" + b, q);
        engine().setBandFilterType (band, type);
        engine().setBandGain (band, gain);
        engine().setBandQ (band, q);
        recorder.events.clear();
    }

    void showPanel (bool consoleStrip)
    {
        EditorTestAccess (*editor).viewStyleFlipped (consoleStrip);
        recorder.events.clear();
    }



    long begins (int index) const
    {
        return std::count_if (recorder.events.begin(), recorder.events.end(), [index] (auto& e)
                              { return e.kind == GestureRecorder::Kind::Begin && e.index == index; });
    }

    Row& rowFor (int band)
    {
        for (int k = 0; k < list().getNumRows(); ++k)
            if (list().getRow (k)->getBand() == band)
                return *list().getRow (k);

        throw std::runtime_error ("band " + std::to_string (band) + " has no row");
    }

    Column& columnFor (int band)
    {
        for (int k = 0; k < strip().getNumColumns(); ++k)
            if (strip().getColumn (k)->getBand() == band)
                return *strip().getColumn (k);

        throw std::runtime_error ("band " + std::to_string (band) + " has no column");
    }

    static juce::Point<float> cellCentre (Row& row, int field)
    {
        const int cellOf[] = { 0, 3, 4, 5, 1, 2 };
        return ListView::columnsFor (row.getLocalBounds())[(size_t) cellOf[field]].getCentre().toFloat();
    }

    // Presses the row's cell and drags to each upward offset in turn.
    static void dragRow (Row& row, int field, std::initializer_list<int> dys, bool release = true)
    {
        const auto from = cellCentre (row, field);
        row.mouseDown (Mouse::event (row, from, from, kLeft));

        for (const auto dy : dys)
            row.mouseDrag (Mouse::event (row, from.translated (0.0f, (float) -dy), from, kLeft, 1, true));

        if (release)
            row.mouseUp (Mouse::event (row, from, from, juce::ModifierKeys(), 1, true));
    }

    // Where the band with this gain sits now (-1 when none has it).
    int bandWithGain (float gain)
    {
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            if (std::abs (engine().getBandGain (b) - gain) < 1e-3f)
                return b;

        return -1;
    }
};
} // namespace

TEST_F (BandPanels, ListAndStripShowTheSameBandsOverRandomEngineStates)
{
    std::mt19937 random (1234);
    const float edgeGains[] = { 0.0f, 0.05f, -0.05f, 0.06f, -0.06f, 0.04f };

    for (int state = 0; state < 40; ++state)
    {
        std::vector<int> expected;

        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        {
            auto type = 0;
            auto gain = 0.0f;

            if (state == 0)
            {
                // The edges named: Bell +0.05 / +0.06, Low Cut and Low Shelf at 0 dB, All Pass.
                const std::pair<int, float> fixed[] = { { 0, 0.05f }, { 0, 0.06f }, { 4, 0.0f }, { 1, 0.0f }, { 7, 0.0f } };
                if (b >= 10 && b < 15)
                {
                    std::tie (type, gain) = fixed[b - 10];
                }

                if (b == 100)
                    type = 7;
            }
            else if (random() % 5 == 0)
            {
                type = (int) (random() % 8);
                gain = random() % 2 == 0 ? edgeGains[random() % 6] : -12.0f + 24.0f * (float) (random() % 1000) / 999.0f;
            }

            engine().setBandFilterType (b, type);
            engine().setBandGain (b, gain);

            // The rule, as users see it: anything but a bell or shelf, or a gain off 0 by more than 0.05 dB.
            if (type >= 3 || std::abs (gain) > 0.05f)
                expected.push_back (b);
        }

        list().refreshNow();
        strip().refreshNow();

        if (state == 0)
        {
            EXPECT_EQ (expected, (std::vector<int> { 11, 12, 14, 100 }));
        }

        ASSERT_EQ (list().getBands(), expected) << "state " << state;
        ASSERT_EQ (strip().getBands(), expected) << "state " << state;
        ASSERT_EQ (list().getNumRows(), (int) expected.size());
        ASSERT_EQ (strip().getNumColumns(), (int) expected.size());

        for (size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ (list().getRow ((int) k)->getBand(), expected[k]);
            EXPECT_EQ (strip().getColumn ((int) k)->getBand(), expected[k]);
            EXPECT_EQ (strip().getColumn ((int) k)->freqKnob.getValue(), expected[k]);
        }
    }

    // Refreshing is reading: nothing reached the host.
    EXPECT_EQ (recorder.countValues(), 0);
}

TEST_F (BandPanels, ListDragsWriteOneGestureAtTheirRates)
{
    showPanel (false);
    const struct
    {
        int field;
        const char* id;
        int dy;
        float expected;
    } cases[] = {
        { ListView::Gain, "band40", 50, 7.0f },                                        // 3 dB + 0.08 dB/px
        { ListView::Q, "bandQ40", 83, 8.612f },                                        // 4.318 doubled per 83 1/3 px
        { ListView::Slope, "bandSlope40", 14, 0.11f },                                 // one step of nine
        { ListView::Gain, "band40", 300, 12.0f },
        { ListView::Q, "bandQ40", -500, 0.5f },
    };

    for (const auto& c : cases)
    {
        shape (40, 3.0f);
        setParameter ("bandSlope40", 0.0f);
        engine().setBandSlope (40, 0.0f);
        list().refreshNow();
        recorder.events.clear();

        dragRow (rowFor (40), c.field, { c.dy / 3, c.dy / 2, c.dy });

        EXPECT_NEAR (realValue (c.id), c.expected, 2e-3f) << c.id;
        EXPECT_EQ (written(), (std::vector<int> { indexOf ("selectedBand"), indexOf (c.id) })) << c.id;
        EXPECT_EQ (begins (indexOf (c.id)), 1) << c.id;
        EXPECT_EQ (recorder.checkBalanced(), "") << c.id;
        EXPECT_EQ (realValue ("selectedBand"), 40.0f);
        EXPECT_FALSE (list().isDragging());
    }

    // The engine holds what the parameter holds (its 0.1 dB steps), so the timer has nothing to redo.
    EXPECT_FLOAT_EQ (engine().getBandGain (40), realValue ("band40"));
}

TEST_F (BandPanels, ListDoubleClickZeroesOnlyTheGainAndAReleaseAtZeroDropsTheRow)
{
    showPanel (false);
    shape (40, 3.0f);
    list().refreshNow();

    for (const auto field : { ListView::Q, ListView::Slope, ListView::Freq, ListView::Gain })
    {
        auto& row = rowFor (40);
        const auto at = cellCentre (row, field);
        row.mouseDoubleClick (Mouse::event (row, at, at, kLeft, 2));
    }

    EXPECT_EQ (written(), std::vector<int> { indexOf ("band40") });
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (realValue ("band40"), 0.0f);

    // Dragged down to 0 dB: the row goes on release, not at the next tick.
    shape (41, 0.8f);
    list().refreshNow();
    dragRow (rowFor (41), ListView::Gain, { -5, -10 });
    EXPECT_EQ (engine().getBandGain (41), 0.0f);
    EXPECT_EQ (list().getBands(), std::vector<int> {});
}

TEST_F (BandPanels, FreqWalksOverOccupiedBandsWithoutBouncing)
{
    // 41 is taken: asking for 41 lands on 42, and asking for 41 again must leave it there.
    const auto setUpBands = [this]
    {
        for (int b = 38; b < 46; ++b)
            shape (b, 0.0f);

        shape (40, 3.0f);
        shape (41, 2.0f);
    };

    // The band list: one band per 10 px.
    setUpBands();
    showPanel (false);
    list().refreshNow();
    auto& row = rowFor (40);
    std::vector<int> landed;
    const auto from = cellCentre (row, ListView::Freq);
    row.mouseDown (Mouse::event (row, from, from, kLeft));

    for (const auto dy : { 10, 11, 12, 13, 14, 11 })
    {
        row.mouseDrag (Mouse::event (row, from.translated (0.0f, (float) -dy), from, kLeft, 1, true));
        landed.push_back (bandWithGain (3.0f));
    }

    EXPECT_EQ (landed, std::vector<int> (6, 42));
    EXPECT_EQ (row.getBand(), 42);

    row.mouseDrag (Mouse::event (row, from.translated (0.0f, -30.0f), from, kLeft, 1, true));   // on to 43
    row.mouseUp (Mouse::event (row, from, from, juce::ModifierKeys(), 1, true));
    EXPECT_EQ (bandWithGain (3.0f), 43);
    EXPECT_EQ (engine().getBandGain (41), 2.0f);
    EXPECT_EQ (realValue ("selectedBand"), 43.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");

    // The strip's FREQ knob: 620 px for the whole table, about 5.2 px a band.
    setUpBands();
    showPanel (true);
    strip().refreshNow();
    auto& knob = columnFor (40).freqKnob;
    landed.clear();
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (Mouse::event (knob, c, c, kLeft));

    for (const auto dx : { 6, 7, 8, 7, 6 })
    {
        knob.mouseDrag (Mouse::event (knob, c.translated ((float) dx, 0.0f), c, kLeft, 1, true));
        landed.push_back (bandWithGain (3.0f));
        EXPECT_EQ (knob.getValue(), landed.back()) << "the knob shows where the band is";
    }

    knob.mouseUp (Mouse::event (knob, c, c, juce::ModifierKeys(), 1, true));
    EXPECT_EQ (landed, std::vector<int> (5, 42));
    EXPECT_EQ (recorder.checkBalanced(), "");

    // SELECT carrying a shaped band: 250 px for the whole table, about 2 px a band.
    setUpBands();
    EditorTestAccess (*editor).toggleListMode();
    setParameter ("selectedBand", 40.0f);
    advance (60);
    recorder.events.clear();
    auto& select = EditorTestAccess (*editor).selectKnob().slider;
    ASSERT_EQ (select.getValue(), 40.0);
    landed.clear();
    const auto s = select.getLocalBounds().getCentre().toFloat();
    select.mouseDown (Mouse::event (select, s, s, kLeft));

    for (const auto dx : { 2, 3, 2, 3, 2 })
    {
        select.mouseDrag (Mouse::event (select, s.translated ((float) dx, 0.0f), s, kLeft, 1, true));
        landed.push_back (bandWithGain (3.0f));
    }

    select.mouseUp (Mouse::event (select, s, s, juce::ModifierKeys(), 1, true));
    EXPECT_EQ (landed, std::vector<int> (5, 42));
    EXPECT_EQ (realValue ("selectedBand"), 42.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (BandPanels, StripKnobsWriteOneGestureAndDoubleClickReturnsGainToZero)
{
    showPanel (true);
    const struct
    {
        juce::Slider Column::* knob;
        const char* id;
        int dx;
        float expected;
    } cases[] = {
        { &Column::gainKnob, "band40", 25, 3.0f + 24.0f * 25.0f / 250.0f },    // default 250 px travel
        { &Column::slopeKnob, "bandSlope40", 49, 2.0f / 9.0f },               // 220 px for nine steps
        { &Column::qKnob, "bandQ40", -250, 0.5f },
    };

    for (const auto& c : cases)
    {
        shape (40, 3.0f);
        setParameter ("bandSlope40", 0.0f);
        engine().setBandSlope (40, 0.0f);
        strip().refreshNow();
        recorder.events.clear();

        auto& knob = columnFor (40).*(c.knob);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        Mouse::drag (knob, centre, centre.translated ((float) c.dx, 0.0f));

        EXPECT_NEAR (realValue (c.id), c.expected, 0.011f) << c.id;
        EXPECT_EQ (written(), std::vector<int> { indexOf (c.id) }) << c.id;
        EXPECT_EQ (begins (indexOf (c.id)), 1) << c.id;
        EXPECT_EQ (recorder.checkBalanced(), "") << c.id;
        EXPECT_FALSE (strip().isDragging());
    }

    recorder.events.clear();
    auto& gain = columnFor (40).gainKnob;
    const auto centre = gain.getLocalBounds().getCentre().toFloat();
    gain.mouseDoubleClick (Mouse::event (gain, centre, centre, kLeft, 2));
    EXPECT_EQ (realValue ("band40"), 0.0f);
    EXPECT_EQ (written(), std::vector<int> { indexOf ("band40") });
    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (BandPanels, AHeldStripKnobIsNotMovedByRefreshesUntilReleased)
{
    showPanel (true);
    shape (40, 3.0f);
    strip().refreshNow();
    auto& knob = columnFor (40).gainKnob;
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (Mouse::event (knob, c, c, kLeft));

    // Automation moves the band while the knob is held.
    engine().setBandGain (40, -5.0f);
    strip().refreshNow();
    // The knob holds the gain on its 0.1 dB steps.
    EXPECT_NEAR (knob.getValue(), 3.0, 1.0e-9);

    knob.mouseUp (Mouse::event (knob, c, c, juce::ModifierKeys(), 1, false));
    EXPECT_NEAR (knob.getValue(), -5.0, 1.0e-9);
    EXPECT_EQ (recorder.countValues(), 0);
}

TEST_F (BandPanels, ADragCutShortByARebuildOrAHiddenPanelEndsItsGesture)
{
    const auto addBand = [this] { engine().setBandGain (10, 4.0f); };
    const auto hidePanel = [this] { EditorTestAccess (*editor).toggleListMode(); };

    for (const auto& cutShort : { std::function<void()> (addBand), std::function<void()> (hidePanel) })
    {
        // The band list.
        shape (10, 0.0f);
        shape (40, 3.0f);
        showPanel (false);
        list().refreshNow();
        auto& row = rowFor (40);
        dragRow (row, ListView::Gain, { 5, 10 }, false);
        ASSERT_TRUE (list().isDragging());

        cutShort();
        list().refreshNow();
        EXPECT_FALSE (list().isDragging());
        EXPECT_EQ (recorder.checkBalanced(), "");

        // The rest of that drag writes nothing.
        const auto before = recorder.events.size();
        const auto from = cellCentre (row, ListView::Gain);
        row.mouseDrag (Mouse::event (row, from.translated (0.0f, -40.0f), from, kLeft, 1, true));
        row.mouseUp (Mouse::event (row, from, from, juce::ModifierKeys(), 1, true));
        EXPECT_EQ (recorder.events.size(), before);

        // The console strip.
        shape (10, 0.0f);
        showPanel (true);
        strip().refreshNow();
        auto& knob = columnFor (40).gainKnob;
        const auto c = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (Mouse::event (knob, c, c, kLeft));
        knob.mouseDrag (Mouse::event (knob, c.translated (20.0f, 0.0f), c, kLeft, 1, true));
        ASSERT_TRUE (strip().isDragging());

        cutShort();
        strip().refreshNow();
        EXPECT_FALSE (strip().isDragging());
        EXPECT_EQ (recorder.checkBalanced(), "");

        const auto held = recorder.events.size();
        knob.mouseDrag (Mouse::event (knob, c.translated (60.0f, 0.0f), c, kLeft, 1, true));
        knob.mouseUp (Mouse::event (knob, c, c, juce::ModifierKeys(), 1, true));
        EXPECT_EQ (recorder.events.size(), held);

        if (EditorTestAccess (*editor).isListMode() == false)
            EditorTestAccess (*editor).toggleListMode();
    }
}

TEST_F (BandPanels, TypeMenuActsOnTheBandItOpenedForWhileItIsListed)
{
    showPanel (false);
    shape (40, 3.0f);
    list().refreshNow();

    // A press on TYPE selects the band and opens the menu.
    auto& row = rowFor (40);
    const auto at = cellCentre (row, ListView::Type);
    row.mouseDown (Mouse::event (row, at, at, kLeft));
    row.mouseUp (Mouse::event (row, at, at, juce::ModifierKeys()));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    recorder.events.clear();

    const struct { int type; float q; } choices[] = { { BandLimits::Notch, 4.318f }, { BandLimits::BandPass, 0.707f } };

    for (const auto& choice : choices)
    {
        list().typeChosen (40, choice.type);
        EXPECT_EQ (realValue ("bandType40"), (float) choice.type);
        EXPECT_NEAR (realValue ("bandQ40"), choice.q, 1e-4f);
        EXPECT_EQ (engine().getBandFilterType (40), choice.type);
        EXPECT_NEAR (engine().getBandQ (40), choice.q, 1e-4);
    }

    EXPECT_EQ (recorder.checkBalanced(), "");
    // Each choice (type and Q) is one step of the history.
    EXPECT_EQ (processor->settings.history().numSteps(), 2u);

    // The band left the list while the menu was open: the choice is dropped, in both panels.
    shape (40, 0.0f);
    shape (41, 0.0f);
    list().typeChosen (41, BandLimits::LowCut);
    strip().typeChosen (41, BandLimits::LowCut);
    EXPECT_EQ (recorder.countValues(), 0);

    shape (41, 2.0f);
    strip().typeChosen (41, BandLimits::HighShelf);
    EXPECT_EQ (realValue ("bandType41"), 2.0f);
    EXPECT_NEAR (realValue ("bandQ41"), 0.707f, 1e-4f);
    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (BandPanels, StripSlotsStartAtTheirDefaultsFollowMovedBandsAndReset)
{
    // The bands nearest 60, 150, 400, 1000, 3000 and 8000 Hz on a log scale.
    const auto& table = WeaverEngine::getBandTable();
    std::array<int, 6> expected {};
    const double targets[] = { 60.0, 150.0, 400.0, 1000.0, 3000.0, 8000.0 };

    for (size_t s = 0; s < 6; ++s)
        for (int b = 1; b < WeaverEngine::kNumBands; ++b)
            if (std::abs (std::log (table[(size_t) b].frequency / targets[s]))
                < std::abs (std::log (table[(size_t) expected[s]].frequency / targets[s])))
                expected[s] = b;

    EXPECT_EQ (defaultStripSlots(), expected);
    EXPECT_EQ (EditorTestAccess (*editor).stripSlots(), expected);

    // A slot band walked from the list takes its slot along.
    const auto slotBand = expected[2];
    showPanel (false);
    shape (slotBand, 4.0f);
    list().refreshNow();
    dragRow (rowFor (slotBand), ListView::Freq, { 10, 20 });
    EXPECT_EQ (EditorTestAccess (*editor).stripSlots()[2], slotBand + 2);
    EXPECT_EQ (engine().getBandGain (slotBand + 2), 4.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");

    EditorTestAccess (*editor).resetButton().triggerClick();
    advance (20);
    EXPECT_EQ (EditorTestAccess (*editor).stripSlots(), expected);
}

// A plain click on a value in the list or the strip opens the value field once no double-click
// has followed: a typed gain is one gesture and one step, a typed note moves the band there with
// its settings; a double-click never opens it.
TEST_F (BandPanels, ClickedValuesAreTypedInAndDoubleClicksStayTheirOwn)
{
    auto& field = EditorTestAccess (*editor).valueField();
    showPanel (false);
    shape (40, 3.0f);
    list().refreshNow();

    auto* row = &rowFor (40);
    auto at = cellCentre (*row, ListView::Gain);
    row->mouseDown (Mouse::event (*row, at, at, kLeft));
    row->mouseUp (Mouse::event (*row, at, at, {}));
    EXPECT_FALSE (field.isOpen()); // not yet: a second click may follow
    advance (BandPanelContext::kTypeDelayMs + 40);
    ASSERT_TRUE (field.isOpen());
    EXPECT_EQ (field.getText(), "3.0 dB");
    field.setText ("-6 dB", false);
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (realValue ("band40"), -6.0f);
    EXPECT_EQ (written(), (std::vector<int> { indexOf ("selectedBand"), indexOf ("band40") })); // the click selects
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 1u);

    // Click, then a double-click: the gain goes to 0 dB and no field opens.
    row = &rowFor (40);
    at = cellCentre (*row, ListView::Gain);
    row->mouseDown (Mouse::event (*row, at, at, kLeft));
    row->mouseUp (Mouse::event (*row, at, at, {}));
    row->mouseDown (Mouse::event (*row, at, at, kLeft, 2));
    row->mouseDoubleClick (Mouse::event (*row, at, at, kLeft, 2));
    advance (BandPanelContext::kTypeDelayMs + 40);
    EXPECT_FALSE (field.isOpen());

    // The strip: a note typed under FREQ carries the band and its settings to that note.
    shape (50, 4.0f);
    showPanel (true);
    strip().refreshNow();
    auto* column = &columnFor (50);
    const auto freqAt = column->getValueArea (Column::FreqCell).getCentre().toFloat();
    column->mouseDown (Mouse::event (*column, freqAt, freqAt, kLeft));
    column->mouseUp (Mouse::event (*column, freqAt, freqAt, {}));
    advance (BandPanelContext::kTypeDelayMs + 40);
    ASSERT_TRUE (field.isOpen());
    EXPECT_EQ (field.getText(), juce::String (FrequencyTable::bandName (50)));
    field.setText ("C5", false); // 3 semitones above A4: band 56
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (realValue ("band56"), 4.0f);
    EXPECT_FLOAT_EQ (realValue ("band50"), 0.0f);
}
