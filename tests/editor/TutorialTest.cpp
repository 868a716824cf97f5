// The tutorial on a real editor: its nine steps and spotlights, moving through it by buttons,
// keys and presses, the demonstration that only the drawing engine sees, the band list it
// switches and restores, and the marker file that decides the automatic start.

#include "tests/editor/EditorTestAccess.h"
#include "editor/EditorProperties.h"
#include "editor/guidance/TutorialOverlay.h"
#include "editor/panels/BandPanels.h"
#include "editor/presets/AbSwitch.h"
#include "tests/editor/EditorTestKit.h"

#include <cmath>
#include <unistd.h>

using namespace EditorTestKit;

namespace
{
// Steps of the tutorial, the sound's character among them.
constexpr int kSteps = 10;

// Band i sits on the semitone i - 53 away from A4 = 440 Hz.
int nearestSemitoneBand (double hz)
{
    // Each band is rounded to the nearest semitone, then clamped to 0..120. For 240 Hz: 12 *
    // log2(240 / 440) is about -10.49, and 53 - 10.49 = 42.51, which rounds to band 43. In the
    // same way 45 Hz gives 14 and 12500 Hz gives 111.
    return juce::jlimit (0, 120, (int) std::lround (53.0 + 12.0 * std::log2 (hz / 440.0)));
}

// These are the three bands the demonstration draws on.
const int kBellBand = nearestSemitoneBand (240.0);
const int kLowCutBand = nearestSemitoneBand (45.0);
const int kShelfBand = nearestSemitoneBand (12500.0);

class Tutorial : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Every test here opens a real editor, so the whole fixture is skipped when hasDisplay
        // reports none.
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    TutorialOverlay& overlay() { return EditorTestAccess (*editor).tutorial(); }

    // The marker lives under the fixture's configFolder. Its presence decides whether the editor
    // starts the tour by itself.
    juce::File marker() const { return configFolder.getChildFile ("wreneq").getChildFile ("tutorial.seen"); }

    // NEXT's click arrives through the message queue, as a user's would.
    void pumpUntilStep (int step)
    {
        // The wait is bounded by the limit of 2000 passed to pumpUntil. A step that never arrives
        // fails the expectation instead of hanging.
        EXPECT_TRUE (pumpUntil ([&] { return overlay().getCurrentStep() == step; }, 2000)) << "step " << step;
    }

    void goToStep (int step)
    {
        // This calls nextStep directly instead of going through the button and the queue. The loop
        // relies on each call advancing the step at once. It only moves forward: if the tour is
        // already past the target step, nothing happens.
        while (overlay().getCurrentStep() < step)
            overlay().nextStep();
    }

    enum class Shown { Nothing, Bell, BellAndCuts };

    // What the display engine holds for the three demonstration bands, against what it should
    // hold: the demonstration's shapes or the parameters.
    void expectDisplay (Shown shown, const juce::String& what)
    {
        const auto& d = processor->displayEngine;
        // This reads the plain value of the parameter named by the prefix and band number, e.g.
        // "band43" or "bandType111".
        const auto param = [&] (const char* prefix, int band) { return realValue (prefix + juce::String (band)); };

        // With nothing shown, only the bell's gain is compared with its parameter. Tests that use
        // this case set that parameter away from 5 first, so a leftover demonstration bell would
        // be caught.
        if (shown == Shown::Nothing)
        {
            EXPECT_FLOAT_EQ (d.getBandGain (kBellBand), param ("band", kBellBand)) << what;
        }
        else
        {
            // The demonstration bell is type 0 at +5 dB with Q 4.318. These exact values tell it
            // apart from whatever the parameters hold.
            EXPECT_EQ (d.getBandFilterType (kBellBand), 0) << what;
            EXPECT_FLOAT_EQ (d.getBandGain (kBellBand), 5.0f) << what;
            EXPECT_NEAR (d.getBandQ (kBellBand), 4.318, 1e-9) << what;
        }

        if (shown == Shown::BellAndCuts)
        {
            // The low cut is type 4 with Q 0.707 and slope 4/9. The shelf is type 2 at -4 dB.
            EXPECT_EQ (d.getBandFilterType (kLowCutBand), 4) << what;
            EXPECT_NEAR (d.getBandQ (kLowCutBand), 0.707, 1e-9) << what;
            EXPECT_FLOAT_EQ (d.getBandSlope (kLowCutBand), 4.0f / 9.0f) << what;
            EXPECT_EQ (d.getBandFilterType (kShelfBand), 2) << what;
            EXPECT_FLOAT_EQ (d.getBandGain (kShelfBand), -4.0f) << what;
            EXPECT_NEAR (d.getBandQ (kShelfBand), 0.707, 1e-9) << what;
        }
        else
        {
            // Otherwise the types read from the engine must match the parameters, cast to int, and
            // the shelf gain must match as well.
            EXPECT_EQ (d.getBandFilterType (kLowCutBand), (int) param ("bandType", kLowCutBand)) << what;
            EXPECT_EQ (d.getBandFilterType (kShelfBand), (int) param ("bandType", kShelfBand)) << what;
            EXPECT_FLOAT_EQ (d.getBandGain (kShelfBand), param ("band", kShelfBand)) << what;
        }
    }
};

TEST_F (Tutorial, NineStepsEachWithItsSpotlightAndACardBesideIt)
{
    // Starting in the strip view lets the test see step 6 switch to the list.
    setProperty (StateProperties::bandViewStyle, false); // the band list, not the strip
    openEditor();
    auto& e = *editor;
    EditorTestAccess (e).guidance().startTutorial();
    ASSERT_TRUE (overlay().isVisible());
    ASSERT_EQ (overlay().getNumSteps(), kSteps);
    EXPECT_EQ (overlay().getBounds(), e.getLocalBounds());

    const auto ga = EditorTestAccess (e).graphArea();
    // The graph spotlight is the graph area inset by 6 px on each side, with each edge rounded
    // separately.
    const juce::Rectangle<int> graph (juce::roundToInt (ga.getX()) + 6, juce::roundToInt (ga.getY()) + 6,
                                      juce::roundToInt (ga.getWidth()) - 12, juce::roundToInt (ga.getHeight()) - 12);

    struct Case
    {
        const char* title;
        std::function<juce::Rectangle<int>()> target;
        std::function<juce::Rectangle<int>()> second;
    };

    const auto none = [] { return juce::Rectangle<int>(); };
    // There is one case per step, in tour order. Each gives the title, the region the spotlight is
    // built from and an optional second region.
    const Case cases[] = {
        { "121 bands. Zero phase problems.", [&] { return graph; }, none },
        { "Work the graph", [&] { return graph; }, none },
        { "Instant cuts", [&] { return graph; }, none },
        { "A / B", [&] { return EditorTestAccess (e).abSwitch().getBounds().expanded (8); }, none },
        { "The band controls",
          [&]
          {
              // This spans from the Select slider to the Q slider: 8 px wider on each side, and 22
              // px taller above and below.
              const auto s = EditorTestAccess (e).knobs().sliderBoundsInParent (KnobRow::Select), q = EditorTestAccess (e).knobs().sliderBoundsInParent (KnobRow::Q);
              return juce::Rectangle<int>::leftTopRightBottom (s.getX() - 8, s.getY() - 22, q.getRight() + 8, q.getBottom() + 22);
          },
          none },
        { "The band list", [&] { return EditorTestAccess (e).listButton().getBounds().expanded (6); },
          [&] { return EditorTestAccess (e).bandList().getBounds().expanded (8); } },
        { "Isolate", [&] { return EditorTestAccess (e).isoButton().getBounds().expanded (6); }, none },
        { "The sound's character", [&] { return EditorTestAccess (e).layout().character.expanded (6); }, none },
        { "Help & size",
          [&] { return EditorTestAccess (e).helpButton().getBounds().getUnion (EditorTestAccess (e).uiScaleButton().getBounds()).expanded (6); }, none },
        { "This menu", [&] { return juce::Rectangle<int> (48, 0, 1184, 50); }, none },
    };

    for (int i = 0; i < kSteps; ++i)
    {
        goToStep (i);
        const auto& c = cases[i];
        const auto card = overlay().getCardBounds();
        const auto what = juce::String ("step ") + juce::String (i + 1);

        EXPECT_EQ (overlay().getStep (i).title, c.title) << what;
        // The overlay adds a further 8 px around each spotlight target.
        EXPECT_EQ (overlay().spotlight(), c.target().expanded (8)) << what;
        // An empty second region stays empty instead of being expanded into a non-empty rectangle.
        EXPECT_EQ (overlay().secondarySpotlight(), c.second().isEmpty() ? c.second() : c.second().expanded (8)) << what;
        EXPECT_EQ (overlay().nextButton.getButtonText(), i == kSteps - 1 ? "DONE" : "NEXT") << what;

        // The card sits clear of what it talks about, inside the window.
        EXPECT_FALSE (card.intersects (c.target())) << what << " card " << card.toString();
        // The card must stay inside the window with a 12 px margin, matching the margin in the
        // card layout.
        EXPECT_TRUE (e.getLocalBounds().reduced (12).contains (card)) << what << " card " << card.toString();

        for (auto* b : { &overlay().backButton, &overlay().nextButton, &overlay().skipButton })
            EXPECT_TRUE (card.contains (b->getBounds())) << what;
    }

    // Step 6 switched to the list, and the list is still in use when the last step is reached.
    EXPECT_TRUE (EditorTestAccess (e).isListMode());
    // NEXT on the last step acts as DONE and closes the overlay.
    overlay().nextStep(); // DONE
    EXPECT_FALSE (overlay().isVisible());
}

TEST_F (Tutorial, BackFromEveryStepShowsWhatThatStepShows)
{
    // Setting -2 dB makes the "nothing shown" check distinguishable from the demonstration's +5 dB
    // bell.
    setParameter ("band" + juce::String (kBellBand), -2.0f);
    openEditor();
    advance (80); // one poll puts the parameters into the display engine
    EditorTestAccess (*editor).guidance().startTutorial();

    // Steps 1 to 10 in order: no demonstration on step 1, the bell on step 2, and the bell with
    // both cuts from step 3 on.
    const Shown expected[] = { Shown::Nothing, Shown::Bell, Shown::BellAndCuts, Shown::BellAndCuts,
                               Shown::BellAndCuts, Shown::BellAndCuts, Shown::BellAndCuts,
                               Shown::BellAndCuts, Shown::BellAndCuts, Shown::BellAndCuts };

    for (int step = 1; step < kSteps; ++step)
    {
        goToStep (step);
        expectDisplay (expected[step], "on step " + juce::String (step + 1));
        // BACK's click goes through the message queue, so the test pumps until the earlier step
        // arrives. It then checks that the display matches that step rather than the one just
        // left.
        overlay().backButton.triggerClick();
        pumpUntilStep (step - 1);
        expectDisplay (expected[step - 1], "back from step " + juce::String (step + 1));
    }

    // BACK on the first step does nothing.
    while (overlay().getCurrentStep() > 0)
        overlay().previousStep();

    // An extra BACK at step 0 must leave the tour open on step 1.
    overlay().previousStep();
    EXPECT_EQ (overlay().getCurrentStep(), 0);
    EXPECT_TRUE (overlay().isVisible());
    expectDisplay (Shown::Nothing, "on step 1");

    // Finishing with shapes on the graph puts the parameters' curve back.
    goToStep (4);
    // SKIP is pressed from step 5, while shapes are on the graph.
    overlay().skipButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return ! overlay().isVisible(); }, 2000));
    EXPECT_FALSE (EditorTestAccess (*editor).guidance().isDemoActive());
    expectDisplay (Shown::Nothing, "after SKIP");
}

TEST_F (Tutorial, TheDemonstrationChangesNoParameterAndNoSample)
{
    // Several parameters are set away from their defaults. Restoring them to defaults at the end
    // of the tour would then change both the parameter values and the rendered audio.
    setParameter ("band30", 4.0f);
    setParameter ("band" + juce::String (kBellBand), -3.0f);
    setParameter ("bandType" + juce::String (kShelfBand), 1.0f);
    setParameter ("bandQ" + juce::String (kShelfBand), 0.707f);
    setParameter ("eqMode", 1.0f);

    constexpr int blockSize = 512, blocks = 48;
    juce::AudioBuffer<float> input (2, blockSize * blocks);
    // The fixed seed gives the same noise input to both renders.
    juce::Random random (7);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    // Each render prepares and releases the processor. Both passes therefore start from the same
    // state and run over the same 48 blocks of 512 samples.
    const auto render = [&]
    {
        processor->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> out (input);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            // The block refers to a slice of out's channel data, so processBlock writes its result
            // into out in place.
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
            processor->processBlock (block, midi);
        }

        processor->releaseResources();
        return out;
    };

    std::vector<float> before;

    for (auto* p : processor->getParameters())
        before.push_back (p->getValue());

    const auto first = render();
    // Events recorded before the editor opened are cleared. Only what happens during the tour is
    // counted.
    recorder.events.clear();

    openEditor();
    EditorTestAccess (*editor).guidance().startTutorial();

    for (int step = 1; step < kSteps; ++step)
    {
        overlay().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpUntilStep (step);
        advance (40); // timer polls and frames run while each step shows
    }

    // The display still holds the demonstration's +5 dB, while the bell's parameter stays at -3.
    EXPECT_FLOAT_EQ (processor->displayEngine.getBandGain (kBellBand), 5.0f); // still drawn, never set
    overlay().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // DONE
    EXPECT_TRUE (pumpUntil ([&] { return ! overlay().isVisible(); }, 2000));
    advance (80);

    // The recorder must hold no event from the whole tour.
    EXPECT_EQ (recorder.events.size(), 0u) << "the tutorial reached the host";
    const auto params = processor->getParameters();

    // Each parameter must equal its value from before the tour exactly, not just within a
    // tolerance.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getValue(), before[(size_t) i]) << params[i]->getName (40);

    const auto second = render();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ (first.getSample (ch, i), second.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST_F (Tutorial, TheTimerLeavesTheDemonstrationUntilItEnds)
{
    openEditor();
    EditorTestAccess (*editor).guidance().startTutorial();
    goToStep (1);
    const auto bell = "band" + juce::String (kBellBand);

    // The display check comes after 120 of the fixture's clock, which covers the timer's polls.
    setParameter (bell, -6.0f); // automation from the host while the demonstration shows
    advance (120);
    EXPECT_FLOAT_EQ (processor->displayEngine.getBandGain (kBellBand), 5.0f);

    // Once the tour ends, the next polls carry the automated -6 dB into the display engine.
    overlay().endTour();
    advance (80);
    EXPECT_FLOAT_EQ (processor->displayEngine.getBandGain (kBellBand), -6.0f);
}

TEST_F (Tutorial, KeysAndPressesMoveTheTourAndNeverReachTheControlsBeneath)
{
    openEditor();
    EditorTestAccess (*editor).guidance().startTutorial();
    using K = juce::KeyPress;
    // Each of these modifier sets holds a single modifier key.
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
        alt (juce::ModifierKeys::altModifier);

    // Return and Space are consumed and each advances one step.
    EXPECT_TRUE (overlay().keyPressed (K (K::returnKey, none, 0)));
    pumpUntilStep (1);
    EXPECT_TRUE (overlay().keyPressed (K (K::spaceKey, none, 0)));
    pumpUntilStep (2);

    // With a modifier the keys go on to the editor's own handling.
    for (const auto mods : { shift, ctrl, alt })
    {
        EXPECT_FALSE (overlay().keyPressed (K (K::returnKey, mods, 0)));
        EXPECT_FALSE (overlay().keyPressed (K (K::escapeKey, mods, 0)));
    }

    // A plain letter key is not consumed, and the step stays at index 2.
    EXPECT_FALSE (overlay().keyPressed (K ('s', none, 's')));
    advance (30);
    EXPECT_EQ (overlay().getCurrentStep(), 2);

    // Inside the card, away from its buttons: nothing.
    const auto card = overlay().getCardBounds();
    // A press in the card's centre, away from its buttons, leaves the step unchanged.
    Mouse::press (overlay(), card.getCentre().toFloat());
    advance (30);
    EXPECT_EQ (overlay().getCurrentStep(), 2);

    // On the spotlit ISO button: the tour moves on and the button stays as it was.
    goToStep (6);
    const auto iso = EditorTestAccess (*editor).isoButton().getBounds().getCentre();
    // At the ISO button's centre the overlay is the component hit. The press therefore reaches the
    // overlay, not the button.
    ASSERT_EQ (editor->getComponentAt (iso), &overlay());
    Mouse::press (overlay(), iso.toFloat());
    pumpUntilStep (7);
    // Pressing the spotlight advanced the tour without requesting isolate.
    EXPECT_FALSE (processor->isolateRequested.load());

    // Escape closes the tour and writes the marker.
    EXPECT_TRUE (overlay().keyPressed (K (K::escapeKey, none, 0)));
    EXPECT_FALSE (overlay().isVisible());
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (Tutorial, TheBandListIsPutBackAsItWas)
{
    // Each pass opens a fresh editor, once from the strip and once from the list, and closes it at
    // the end.
    for (const bool listAtStart : { false, true })
    {
        openEditor();

        if (listAtStart)
            EditorTestAccess (*editor).toggleListMode();

        EditorTestAccess (*editor).guidance().startTutorial();
        // Step 5 shows the band controls, so the list is turned off and the knobs are shown.
        goToStep (4);
        EXPECT_FALSE (EditorTestAccess (*editor).isListMode()) << listAtStart;
        EXPECT_FALSE (EditorTestAccess (*editor).listButton().getToggleState());
        EXPECT_TRUE (EditorTestAccess (*editor).knobs().isVisible());
        // Step 6 switches to the list whatever view was in use before.
        goToStep (5);
        EXPECT_TRUE (EditorTestAccess (*editor).isListMode()) << listAtStart;
        EXPECT_TRUE (EditorTestAccess (*editor).listButton().getToggleState());
        // The strip is the panel in use: the list is hidden, so there is no second spotlight.
        EXPECT_TRUE (overlay().secondarySpotlight().isEmpty());

        // Ending the tour restores the list mode, the button's toggle and the knobs' visibility
        // that were there before the tour.
        overlay().endTour();
        EXPECT_EQ (EditorTestAccess (*editor).isListMode(), listAtStart);
        EXPECT_EQ (EditorTestAccess (*editor).listButton().getToggleState(), listAtStart);
        EXPECT_EQ (EditorTestAccess (*editor).knobs().isVisible(), ! listAtStart);
        closeEditor();
    }
}

TEST_F (Tutorial, TheMarkerDecidesTheAutomaticStartAndAFailedWriteIsHarmless)
{
    const auto wrenFolder = configFolder.getChildFile ("wreneq");

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        bool starts, markerWritten;
    };

    // Only an existing marker stops the automatic start. A plain file where the folder should be,
    // or a read-only folder, both let the tour start, and in both cases no marker can be written.
    const Case cases[] = {
        { "marker present", [] {}, false, true },
        { "marker absent", [&] { marker().deleteFile(); }, true, true },
        { "a file where the folder should be", [&] { wrenFolder.deleteRecursively(); wrenFolder.replaceWithText ("x"); },
          true, false },
        { "read-only folder",
          [&]
          {
              wrenFolder.deleteRecursively();
              wrenFolder.createDirectory();
              wrenFolder.setReadOnly (true);
          },
          true, false },
    };

    for (const auto& c : cases)
    {
        // This case is skipped when running as root.
        if (juce::String (c.what) == "read-only folder" && geteuid() == 0)
            continue; // permissions do not bind root

        c.prepare();
        openEditor (false);
        EXPECT_FALSE (overlay().isVisible()) << c.what; // never at once
        // The start is due 450 ms after opening, on the editor's clock.
        advance (c.starts ? 400.0 : 900.0);
        const auto started = overlay().isVisible();
        EXPECT_EQ (started, c.starts) << c.what;

        if (started)
        {
            EXPECT_EQ (overlay().getCurrentStep(), 0);
            // SKIP is the way the marker gets written here.
            overlay().skipButton.triggerClick();
            EXPECT_TRUE (pumpUntil ([&] { return ! overlay().isVisible(); }, 2000)) << c.what;
        }

        EXPECT_EQ (marker().existsAsFile(), c.markerWritten) << c.what;

        if (c.markerWritten)
        {
            EXPECT_EQ (marker().loadFileAsString(), "seen");
            // Exactly one entry must remain, counted once ignoring hidden files and once including
            // them. This way, no hidden leftover file can go unnoticed.
            EXPECT_EQ (wrenFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1)
                << "a temporary file was left behind";
            EXPECT_EQ (wrenFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        }

        // The menu still starts it, marker or not.
        EditorTestAccess (*editor).guidance().startTutorial();
        EXPECT_TRUE (overlay().isVisible());
        closeEditor();
        // Read-only is cleared recursively first so the folder can be deleted. The marker is then
        // put back, so the next case starts from a folder holding only "seen".
        wrenFolder.setReadOnly (false, true);
        wrenFolder.deleteRecursively();
        wrenFolder.createDirectory();
        marker().replaceWithText ("seen");
    }
}

TEST_F (Tutorial, ClosingBeforeTheStartOrMidTourIsSafeAndWritesNoMarker)
{
    // With no marker, an automatic start is due after each opening.
    marker().deleteFile();

    // Closed long before the delayed start runs: the start finds no editor and does nothing.
    for (const bool onScreen : { false, true })
    {
        openEditor (onScreen);
        // The delayed start is still pending when the editor closes, in both the on-screen and
        // off-screen cases.
        EXPECT_TRUE (overlay().isDelayedActionPending());
        closeEditor();
    }

    // Advancing past the due time shows that the pending start wrote no marker after its editor
    // was gone.
    advance (700);
    EXPECT_FALSE (marker().exists());

    // Closed mid-tour with shapes on the graph: no marker, and the next editor draws the parameters.
    openEditor();
    EditorTestAccess (*editor).guidance().startTutorial();
    // Step 3 has both the bell and the cuts on the graph.
    goToStep (2);
    closeEditor();
    EXPECT_FALSE (marker().exists());

    openEditor (false);
    // With no marker written, the next editor starts the tour again on its own.
    advance (400.0);
    EXPECT_TRUE (overlay().isVisible()) << "starts again next time";
    // The overlay is hidden directly, without ending the tour through its buttons or keys. The
    // display is then checked after 80 more of the clock.
    overlay().setVisible (false);
    advance (80);
    expectDisplay (Shown::Nothing, "after reopening");
}
} // namespace
