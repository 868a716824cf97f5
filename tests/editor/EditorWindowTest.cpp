// The editor on a real processor under X: what opening changes, stored UI state, mode switches,
// scaling inside the host's window, and card presses.

#include "tests/editor/EditorTestAccess.h"
#include "editor/gl/GLDriver.h"
#include "editor/EditorProperties.h"
#include "editor/panels/BandPanels.h"
#include "style/VelaPalette.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
// Fixture for tests that need a real X display. Its helpers press buttons, read stored UI flags,
// and check where the editor's children sit after scaling or a mode change.
class EditorWindow : public EditorFixture
{
protected:
    // Skipping before the base SetUp runs means no processor or editor is built on a machine
    // without a display.
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    // triggerClick delivers the click through a posted message, so the advance lets it, and
    // whatever it sets off, run before the caller checks any state.
    void click (juce::Button& b)
    {
        b.triggerClick();
        advance (30);
    }

    bool property (const juce::Identifier& id) const
    {
        // Reads from the processor's state tree with false as the default, so a property that was
        // never written counts as off.
        return EditorProperties::readBool (processor->apvts.state, id, false);
    }

    // Every visible child, in the host window's coordinates, lies inside the window.
    void expectChildrenInsideWindow (const juce::String& what)
    {
        // The window's own bounds are the reference. Children are mapped into the window through
        // the editor's transform, so at scale 2 a child is checked at twice its logical size.
        const auto windowArea = window->getLocalBounds();

        for (auto* child : editor->getChildren())
        {
            // Hidden children are left out: only what the user can see has to fit.
            if (! child->isVisible())
                continue;

            // Mapping the area as floats keeps fractional edges, for example at scale 0.75,
            // instead of rounding them.
            const auto area = window->getLocalArea (child, child->getLocalBounds().toFloat());
            EXPECT_TRUE (windowArea.toFloat().contains (area))
                << what << ": " << child->getName() << " " << child->getComponentID() << " at " << area.toString()
                << " outside " << windowArea.toString();
        }
    }

    // The sound's character controls (the mode control and a mode's own knob) cover no other
    // visible control of the editor.
    void expectCharacterOverlapsNothing (const juce::String& what)
    {
        // The character component's children are the parts checked: the mode control and a mode's
        // own knob.
        auto& character = EditorTestAccess (*editor).character();
        ASSERT_TRUE (character.isVisible()) << what;

        for (auto* part : character.getChildren())
        {
            if (! part->isVisible())
                continue;

            // Each part is mapped into editor coordinates so that it can be compared with the
            // editor's direct children, whose bounds are already in those coordinates.
            const auto area = editor->getLocalArea (part, part->getLocalBounds());

            for (auto* other : editor->getChildren())
            {
                // Children as wide as the editor are skipped because they would meet every part.
                // The character component itself and hidden children are skipped too.
                if (other != &character && other->isVisible() && other->getWidth() < editor->getWidth())
                {
                    EXPECT_FALSE (other->getBounds().intersects (area))
                        << what << ": " << part->getName() << " at " << area.toString() << " meets " << other->getName()
                        << " at " << other->getBounds().toString();
                }
            }
        }
    }
};
} // namespace

// Opening the editor, letting it settle for 300 and closing it again must not write any parameter.
// The mode the session already holds must survive the whole cycle.
TEST_F (EditorWindow, OpeningWritesNoParameterAndKeepsTheSessionsMode)
{
    setParameter ("eqMode", 3.0f);
    setParameter ("vintageConsole", 0.0f);
    // Clearing after the parameters are set leaves only events that come from the editor's
    // lifetime.
    recorder.events.clear();

    openEditor();
    advance (300);
    closeEditor();

    EXPECT_EQ (recorder.countValues(), 0);
    // An empty string from checkBalanced is the passing result.
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_FLOAT_EQ (realValue ("eqMode"), 3.0f);
    EXPECT_FLOAT_EQ (realValue ("vintageConsole"), 0.0f);
}

// Each case stores raw values for the three UI properties, then opens a fresh editor and checks
// how they were read.
TEST_F (EditorWindow, StoredPropertiesRestoreAndBadOnesFallBack)
{
    // Stored values are vars so that strings, bools, doubles and void can all be tried.
    struct Case
    {
        juce::var overlay, viewStyle, scale;
        bool expectOverlay, expectStrip;
        float expectScale;
    };

    // "1" and true read as on, and "0" and false as off. Anything unreadable falls back to overlay
    // off, strip style on and scale 1. Scales are clamped to 0.5 through 2.5, so 3 gives 2.5 and
    // 0.3 gives 0.5.
    const Case cases[] = {
        { "1", "0", "1.5", true, false, 1.5f },
        { true, false, 2.0, true, false, 2.0f },
        { "0", "1", "1.005", false, true, 1.0f }, // within 1 % of 1: left at 1
        { "maybe", "x", "nan", false, true, 1.0f },
        { juce::var(), juce::var(), "inf", false, true, 1.0f },
        { "0", "1", "3", false, true, 2.5f },
        { "0", "1", "0.3", false, true, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale.toString());
        // Clearing every property first stops values saved by the previous case's editor from
        // leaking into this one.
        processor->apvts.state.removeAllProperties (nullptr);
        setProperty (StateProperties::overlay, c.overlay);
        setProperty (StateProperties::bandViewStyle, c.viewStyle);
        setProperty (StateProperties::guiScale, c.scale);
        openEditor();

        EXPECT_EQ (EditorTestAccess (*editor).isOverlayMode(), c.expectOverlay);
        EXPECT_EQ (EditorTestAccess (*editor).overlayButton().getToggleState(), c.expectOverlay);
        EXPECT_EQ (EditorTestAccess (*editor).isConsoleStripStyle(), c.expectStrip);
        // List mode is never restored from stored state, whatever the other properties say.
        EXPECT_FALSE (EditorTestAccess (*editor).isListMode());
        EXPECT_FLOAT_EQ (EditorTestAccess (*editor).guiScale(), c.expectScale);
        // Only the host window grows with the scale; the editor keeps its logical 1280 × 720. For
        // example, 1.5 gives a 1920-wide window.
        EXPECT_EQ (window->getWidth(), juce::roundToInt (1280 * c.expectScale));
        EXPECT_EQ (editor->getWidth(), 1280);
        EXPECT_EQ (editor->getHeight(), 720);
        closeEditor();
    }
}

// One editor goes through overlay, list, view style, overlay again and Tab, in that order. Each
// step depends on the mode the one before left.
TEST_F (EditorWindow, ModeSwitchesExcludeEachOtherAndPersistWhatTheyShould)
{
    openEditor();
    // Cleared after opening, so the check at the end covers only the mode switches.
    recorder.events.clear();

    click (EditorTestAccess (*editor).overlayButton());
    EXPECT_TRUE (EditorTestAccess (*editor).isOverlayMode());
    EXPECT_TRUE (property (StateProperties::overlay));
    EXPECT_TRUE (EditorTestAccess (*editor).layout().velaBandPanelVisible);

    // LIST in overlay mode leaves overlay mode first.
    click (EditorTestAccess (*editor).listButton());
    EXPECT_TRUE (EditorTestAccess (*editor).isListMode());
    EXPECT_FALSE (EditorTestAccess (*editor).isOverlayMode());
    EXPECT_FALSE (EditorTestAccess (*editor).overlayButton().getToggleState());
    EXPECT_FALSE (property (StateProperties::overlay));
    EXPECT_TRUE (EditorTestAccess (*editor).bandStrip().isVisible());
    EXPECT_FALSE (EditorTestAccess (*editor).knobs().isVisible());
    EXPECT_TRUE (EditorTestAccess (*editor).viewStyleSwitch().isVisible());

    // The view switch keeps list mode, stores the style and swaps the panel.
    click (EditorTestAccess (*editor).viewStyleSwitch());
    EXPECT_TRUE (EditorTestAccess (*editor).isListMode());
    EXPECT_FALSE (EditorTestAccess (*editor).isConsoleStripStyle());
    EXPECT_FALSE (EditorProperties::readBool (processor->apvts.state, StateProperties::bandViewStyle, true));
    EXPECT_TRUE (EditorTestAccess (*editor).bandList().isVisible());
    EXPECT_FALSE (EditorTestAccess (*editor).bandStrip().isVisible());

    // OVERLAY while the list shows hides the list first.
    click (EditorTestAccess (*editor).overlayButton());
    EXPECT_TRUE (EditorTestAccess (*editor).isOverlayMode());
    EXPECT_FALSE (EditorTestAccess (*editor).isListMode());
    EXPECT_FALSE (EditorTestAccess (*editor).listButton().getToggleState());
    EXPECT_TRUE (EditorTestAccess (*editor).knobs().isVisible());
    // At scale 1 in overlay mode, the Gain knob has a fixed place inside the knob row.
    EXPECT_EQ (EditorTestAccess (*editor).knobs().sliderBoundsInParent (KnobRow::Gain), juce::Rectangle<int> (563, 545, 64, 64));

    // Tab in overlay mode: the panel in the thin band below the graph, overlay kept.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (EditorTestAccess (*editor).isListMode());
    EXPECT_TRUE (EditorTestAccess (*editor).listButton().getToggleState());
    EXPECT_TRUE (EditorTestAccess (*editor).isOverlayMode());
    EXPECT_TRUE (EditorTestAccess (*editor).bandList().isVisible());
    // The list is squeezed to exactly 7 px tall in this mode.
    EXPECT_EQ (EditorTestAccess (*editor).bandList().getHeight(), 7);
    EXPECT_FALSE (EditorTestAccess (*editor).viewStyleSwitch().isVisible());

    // None of this is sound: no parameter moved.
    EXPECT_EQ (recorder.countValues(), 0);
}

// Every mode is tried at every scale, with the Punchy eq mode set so that the character component
// shows both of its parts.
TEST_F (EditorWindow, ScaleIsOneTransformWithTheHostsAndTheWindowFollows)
{
    // Punchy: the mode control and the sustain knob are both shown.
    setParameter ("eqMode", 2.0f);
    // The parameter is set before opening so that the editor starts in that mode.
    openEditor();

    // The modes build on each other: "overlay" is entered from list mode, which the earlier test
    // shows leaves list mode.
    for (const auto mode : { "knob row", "list", "overlay" })
    {
        const juce::String modeName (mode);

        // The knob row needs no click because it is what a newly opened editor shows.
        if (modeName == "list")
            click (EditorTestAccess (*editor).listButton());
        else if (modeName == "overlay")
            click (EditorTestAccess (*editor).overlayButton());

        for (const auto scale : { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f })
        {
            // The state's stored scale is expected to follow each of these calls, as checked a few
            // lines below.
            EditorTestAccess (*editor).applyGuiScale (scale, true);
            // With the host's factor still 1, the editor's transform is the user's scale alone.
            EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (scale));
            EXPECT_EQ (window->getWidth(), juce::roundToInt (1280 * scale));
            EXPECT_EQ (window->getHeight(), juce::roundToInt (720 * scale));
            EXPECT_FLOAT_EQ (EditorProperties::readGuiScale (processor->apvts.state), scale);
            // The scale and mode name go into each failure message so that a failing combination
            // can be found.
            expectChildrenInsideWindow (juce::String (scale) + " " + modeName);
            expectCharacterOverlapsNothing (juce::String (scale) + " " + modeName);
        }
    }

    // The host's scale multiplies the user's; a later user choice keeps the host's.
    EditorTestAccess (*editor).applyGuiScale (1.5f, false);
    // The host's 2 times the user's 1.5 gives 3.
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (3.0f));
    // The user's 1 times the host's 2 gives 2, so the host factor is kept across a user change.
    EditorTestAccess (*editor).applyGuiScale (1.0f, true);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
    // Back to both at 1, the transform is the identity and the window returns to 1280.
    editor->setScaleFactor (1.0f);
    EXPECT_TRUE (editor->getTransform().isIdentity());
    EXPECT_EQ (window->getWidth(), 1280);
}

// A press on the About card must only close the card. It must not reach the RESET button the card
// covers.
TEST_F (EditorWindow, AnOpenCardTakesEveryPress)
{
    // A non-zero gain on band 40 would show whether RESET had fired.
    setParameter ("band40", 6.0f);
    openEditor();
    recorder.events.clear();
    EditorTestAccess (*editor).setAboutVisible (true);

    // What lies under RESET while the card shows is the card, not the dimmed button.
    const auto resetCentre = EditorTestAccess (*editor).resetButton().getBounds().getCentre();
    auto* hit = editor->getComponentAt (resetCentre);
    // ASSERT rather than EXPECT stops the test before it presses a null or wrong component.
    ASSERT_EQ (hit, &EditorTestAccess (*editor).cards());

    // After the press the card is gone, band 40 still holds 6 and no value was recorded.
    Mouse::press (*hit, resetCentre.toFloat());
    EXPECT_FALSE (EditorTestAccess (*editor).isAboutVisible());
    EXPECT_FALSE (EditorTestAccess (*editor).cards().isVisible());
    EXPECT_FLOAT_EQ (realValue ("band40"), 6.0f);
    EXPECT_EQ (recorder.countValues(), 0);
    // With the card hidden, the same point reaches RESET again.
    EXPECT_EQ (editor->getComponentAt (resetCentre), &EditorTestAccess (*editor).resetButton());
}

TEST_F (EditorWindow, HeaderMenuOpensFromTheStripAndMenusOutliveNoEditor)
{
    openEditor();

    // A press position in editor coordinates, whether it uses the right button, and whether a menu
    // should open.
    struct Case
    {
        juce::Point<float> at;
        bool right, opens;
    };

    const Case cases[] = {
        { { 70, 20 }, false, true },   // left press in the first 60 px of the strip
        { { 600, 20 }, true, true },   // right press anywhere in it
        { { 600, 20 }, false, false }, // left press further right: nothing
        { { 20, 20 }, true, false },   // on the rack plate: not the strip
    };

    for (const auto& c : cases)
    {
        Mouse::press (*editor, c.at, c.right);
        // A menu counts as open once any modal component exists. Cases that expect no menu wait
        // only 200, so they cost little time.
        const auto opened = pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                                       c.opens ? 2000 : 200);
        EXPECT_EQ (opened, c.opens) << c.at.toString() << (c.right ? " right" : " left");
        // Every menu is dismissed and the modal count waited back to zero, so each case starts
        // with none open.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 1000);
    }

    // A menu still open when the editor goes returns into nothing.
    EditorTestAccess (*editor).showScaleMenu();
    Mouse::press (*editor, { 600, 20 }, true);
    advance (50);
    closeEditor();
    // Pumping after the close delivers any menu results to an editor that no longer exists.
    // Passing here means only getting through without a crash.
    pumpMessages (50);
    SUCCEED();
}

TEST_F (EditorWindow, OpenGLUnlessDisabledEvenByAnEmptyValue)
{
    // An unset variable keeps OpenGL, while any value, even an empty one, turns it off.
    const struct
    {
        const char* value;
        bool gl;
    } cases[] = { { nullptr, true }, { "", false }, { "1", false } };

    for (const auto& c : cases)
    {
        // A null value leaves the variable unset for the scope, as the failure message's "unset"
        // shows.
        ScopedEnv env ("WRENEQ_NO_GL", c.value);
        openEditor();
        EXPECT_EQ (EditorTestAccess (*editor).isUsingOpenGL(), c.gl) << (c.value == nullptr ? "unset" : c.value);
        closeEditor();
    }
}

// Mesa's software rasterisers draw OpenGL on the CPU: there the editor paints in software, as the
// test display (llvmpipe) shows; WRENEQ_GL keeps OpenGL whatever the driver.
TEST_F (EditorWindow, ASoftwareRasteriserIsLeftForTheSoftwareRenderer)
{
    const struct
    {
        const char* renderer;
        bool software;
    } drivers[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true }, { "softpipe", true }, { "Software Rasterizer", true },
        { "zink (lavapipe)", true },                   { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false }, { "AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49)", false },
    };
    // The classification is made from the renderer string alone.
    for (const auto& d : drivers)
        EXPECT_EQ (GLDriver::isSoftwareRasteriser (d.renderer), d.software) << d.renderer;

    {
        // With both variables unset, the driver check alone decides.
        ScopedEnv noGl ("WRENEQ_NO_GL", nullptr);
        ScopedEnv anyDriver ("WRENEQ_GL", nullptr);
        openEditor();
        // The switch to software painting comes some time after opening, so the test waits up to
        // 5000 for it.
        ASSERT_TRUE (pumpUntil ([this] { return ! EditorTestAccess (*editor).isUsingOpenGL(); }, 5000));
        // The renderer string the editor detected is itself expected to count as a software
        // rasteriser.
        EXPECT_TRUE (GLDriver::isSoftwareRasteriser (EditorTestAccess (*editor).softwareRasteriser()))
            << EditorTestAccess (*editor).softwareRasteriser();
        // And the window shows the editor, now painted in software: the header's face colour
        // where the header is.
        EXPECT_TRUE (pumpUntil ([&]
        {
            const auto p = grabWindow();
            // A grab this small means the window has not been painted yet, so the wait goes on.
            if (p.width < 100 || p.height < 40)
                return false;
            // The pixel at x 56, row 30 is read in row-major order. Only its red and blue are
            // compared with shade1, within 2.
            const auto c = juce::Colour (p.argb[(size_t) (30 * p.width + 56)]);
            return std::abs (c.getRed() - juce::Colour (VelaPalette::shade1).getRed()) <= 2
                && std::abs (c.getBlue() - juce::Colour (VelaPalette::shade1).getBlue()) <= 2;
        }, 5000));
        closeEditor();
    }

    // Asked to keep OpenGL, it does.
    ScopedEnv noGl ("WRENEQ_NO_GL", nullptr);
    openEditor();
    // The editor gets 500 to give up OpenGL, as long as the driver check was given above.
    pumpMessages (500);
    EXPECT_TRUE (EditorTestAccess (*editor).isUsingOpenGL());
    // An empty rasteriser string means no software rasteriser was detected while OpenGL stays on.
    EXPECT_TRUE (EditorTestAccess (*editor).softwareRasteriser().isEmpty());
}

TEST_F (EditorWindow, LeavingTheWindowLetsGoOfCachedRendersAndComingBackRebuildsThem)
{
    // OpenGL is off, so painting goes through the background painter and its plate cache.
    ScopedEnv env ("WRENEQ_NO_GL", "1");
    openEditor();
    ASSERT_TRUE (pumpUntil ([this] { return EditorTestAccess (*editor).backgroundPainter().getPlateCache().valid; }, 2000));
    const auto generation = EditorTestAccess (*editor).attachGeneration();

    // Detaching the editor from the window raises the attach generation and drops the cache: it is
    // marked invalid and the faceplate image is null.
    window->removeChildComponent (editor.get());
    EXPECT_GT (EditorTestAccess (*editor).attachGeneration(), generation);
    EXPECT_FALSE (EditorTestAccess (*editor).backgroundPainter().getPlateCache().valid);
    EXPECT_TRUE (EditorTestAccess (*editor).backgroundPainter().getPlateCache().faceplate.isNull());

    // Once the editor is re-attached, the cache is rebuilt later rather than at once, hence the
    // wait.
    window->hold (*editor);
    EXPECT_TRUE (pumpUntil ([this] { return EditorTestAccess (*editor).backgroundPainter().getPlateCache().valid; }, 2000));
}
