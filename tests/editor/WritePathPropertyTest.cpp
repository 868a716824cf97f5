// The editor's one write path, as a property: whatever sequence of edits a user makes (drags,
// sideways moves, pulls into cuts, type menus, double-clicks, knobs, panel fields, SELECT carrying
// a band, RESET, preset steps, A/B) and whatever the host changes meanwhile, the display engine
// shows exactly what a fresh engine synced from the parameters shows. Editor edits must hold at
// once, host changes after the editor's next poll.

#include "tests/editor/EditorTestAccess.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/RadialFilterMenu.h"
#include "editor/panels/BandPanels.h"
#include "editor/presets/AbSwitch.h"
#include "tests/editor/EditorTestKit.h"

#include <random>

using namespace EditorTestKit;

namespace
{
// Drives the editor with raw mouse events and a seeded generator, so every random run can be
// replayed from its seed.
class WritePath : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";
        EditorFixture::SetUp();
    }

    juce::Rectangle<float> area() const { return EditorTestAccess (*editor).graphArea(); }

    // The node's x comes from the band table's frequency and its y from the band's current gain
    // parameter. A press therefore lands on the node wherever earlier steps moved its level.
    juce::Point<float> node (int band) const
    {
        const auto hz = WeaverEngine::getBandTable()[(size_t) band].frequency;
        return { GraphGeometry::freqToX (area(), hz), GraphGeometry::levelToY (area(), realValue ("band" + juce::String (band))) };
    }

    // Calls the given Component mouse handler on the editor through a member pointer. It builds
    // the event with the down position and click count, and passes whether the handler is
    // mouseDrag.
    void send (void (juce::Component::*handler) (const juce::MouseEvent&), juce::Point<float> p, juce::Point<float> downAt,
               juce::ModifierKeys mods, int clicks = 1)
    {
        (editor.get()->*handler) (Mouse::event (*editor, p, downAt, mods, clicks, handler == &juce::Component::mouseDrag));
    }

    // Presses at from, sends steps evenly spaced drags whose last one lands exactly on to, then
    // releases at to. Every event keeps from as its down position, e.g. 4 steps from x 0 to x 40
    // drag at 10, 20, 30 and 40.
    void dragOnGraph (juce::Point<float> from, juce::Point<float> to, int steps)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        send (&juce::Component::mouseDown, from, from, left);
        for (int i = 1; i <= steps; ++i)
            send (&juce::Component::mouseDrag, from + (to - from) * ((float) i / (float) steps), from, left);
        send (&juce::Component::mouseUp, to, from, {});
    }

    // The editor's 33 ms poll, without waiting for it.
    void poll() { EditorTestAccess (*editor).refreshAfterSoundChange(); }

    // Selects a band as the host would; the recorder keeps only what the editor writes.
    void hostSelects (int band)
    {
        setParameter (ParamIDs::selectedBand, (float) band);
        // The poll lets the editor take up the host's selection, and clearing afterwards keeps
        // that change out of the balance check.
        poll();
        recorder.events.clear();
    }

    // Default-seeded here, but the test reseeds it for each run, so a failure at a given seed and
    // step repeats.
    std::mt19937 random;
    int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }
    float pickFloat (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); }
};

TEST_F (WritePath, AnySequenceOfEditsLeavesTheDisplayEqualToTheParameters)
{
    openEditor (false);
    poll();
    // The check must hold before any edit, or later failures could not be blamed on a step.
    ASSERT_TRUE (displayMatchesParameters (*processor));

    const char* const names[] = { "gain drag", "sideways drag", "pull into a cut", "type menu", "double-click",
                                  "knob",      "panel field",   "SELECT carry",    "RESET",     "preset step",
                                  "A/B switch", "A/B copy",     "host mode",       "host band" };
    // Fourteen names give kinds 0 to 13, and the default case handles 13, the host band change.
    constexpr int kinds = (int) std::size (names);

    // Three seeds of 70 steps make 210 random edits, each reproducible from the seed and step
    // printed on failure.
    for (const unsigned seed : { 1u, 2u, 3u })
    {
        random.seed (seed);

        for (int step = 0; step < 70; ++step)
        {
            const auto kind = pick (0, kinds - 1);
            const auto band = pick (3, 112);
            bool hostChange = false;

            switch (kind)
            {
                // The drag keeps the node's x and only moves its level to a random gain between
                // -11 and 11 dB.
                case 0: dragOnGraph (node (band), { node (band).x, GraphGeometry::levelToY (area(), pickFloat (-11.0f, 11.0f)) }, pick (1, 6)); break;
                case 1: dragOnGraph (node (band), node (band).translated (pickFloat (-90.0f, 90.0f), pickFloat (-40.0f, 40.0f)), pick (2, 8)); break;
                // One of the lowest seven bands is pulled 60 pixels straight down, whatever band
                // was picked.
                case 2: { const auto low = pick (0, 6); dragOnGraph (node (low), node (low).translated (0.0f, 60.0f), 4); break; }
                case 3:
                    EditorTestAccess (*editor).showFilterTypeMenu (band);
                    // The type is chosen only when a menu with an owner opened, but the menu is
                    // closed either way so none carries into the next step.
                    if (auto* menu = EditorTestAccess (*editor).interaction().typeMenu.getMenu(); menu != nullptr && menu->owner != nullptr)
                        menu->owner->filterTypeChosen (pick (0, BandLimits::kNumFilterTypes - 1));
                    EditorTestAccess (*editor).interaction().typeMenu.close();
                    break;
                case 4: send (&juce::Component::mouseDoubleClick, node (band), node (band), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2); break;
                case 5:
                    // The host selects the band first, so both knobs act on that band.
                    hostSelects (band);
                    EditorTestAccess (*editor).gainKnob().slider.setValue (pickFloat (-12.0f, 12.0f), juce::sendNotificationSync);
                    EditorTestAccess (*editor).qKnob().slider.setValue (pickFloat (0.5f, 20.0f), juce::sendNotificationSync);
                    break;
                case 6:
                {
                    const auto& context = EditorTestAccess (*editor).bandList().context;
                    // The casts cover the first four BandParam values, and endGestures closes the
                    // gestures these writes opened so the balance check can pass.
                    context.write ((ParamIDs::BandParam) pick (0, 3), band, pickFloat (-3.0f, 12.0f), true);
                    context.write (ParamIDs::BandSlope, band, pickFloat (0.0f, 1.0f), true);
                    context.endGestures();
                    break;
                }
                case 7:
                {
                    auto& select = EditorTestAccess (*editor).selectKnob().slider;
                    hostSelects (band);
                    const auto c = select.getLocalBounds().getCentre().toFloat();
                    // A vertical drag on SELECT from the host-selected band, which carries that
                    // band's settings to the new one.
                    Mouse::drag (select, c, c.translated (0.0f, pickFloat (-60.0f, 60.0f)));
                    break;
                }
                case 8: EditorTestAccess (*editor).resetButton().onClick(); break;
                case 9: EditorTestAccess (*editor).presets().stepPreset (pick (0, 1) == 0 ? -1 : 1); break;
                // 1 minus the current slot toggles between slot 0 and slot 1.
                case 10: EditorTestAccess (*editor).presets().selectSlot (1 - processor->abComparison.getCurrentSlot()); break;
                case 11: EditorTestAccess (*editor).presets().copyToOtherSlot(); break;
                case 12:
                    setParameter (ParamIDs::eqMode, (float) pick (0, BandLimits::kNumEqModes - 1));
                    setParameter (ParamIDs::vintageConsole, (float) pick (0, BandLimits::kNumConsoleFlavours - 1));
                    setParameter (ParamIDs::shelfDip, pickFloat (0.0f, 1.0f));
                    hostChange = true;
                    break;
                default:
                    // Changes type, gain and Q of one band as the host would.
                    setParameter ("bandType" + juce::String (band), (float) pick (0, BandLimits::kNumFilterTypes - 1));
                    setParameter ("band" + juce::String (band), pickFloat (-12.0f, 12.0f));
                    setParameter ("bandQ" + juce::String (band), pickFloat (0.5f, 20.0f));
                    hostChange = true;
                    break;
            }

            // Host changes reach the display only at the editor's poll, while editor edits must
            // already match without one.
            if (hostChange)
                poll();

            const auto where = "seed " + std::to_string (seed) + ", step " + std::to_string (step) + ": " + names[kind]
                             + " on band " + std::to_string (band);
            ASSERT_TRUE (displayMatchesParameters (*processor)) << where;
            // Only editor edits are checked for balanced gestures, because host writes here open
            // none.
            if (! hostChange)
            {
                ASSERT_EQ (recorder.checkBalanced(), "") << where;
            }
            // Clearing after every step keeps each step's checks to its own events.
            recorder.events.clear();
        }
    }
}
} // namespace
