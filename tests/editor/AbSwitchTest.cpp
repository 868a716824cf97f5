// The A/B switch in the editor: presses, the glide, what the editor shows after a switch, and a
// reopened editor.

#include "tests/editor/EditorTestAccess.h"
#include "editor/presets/AbSwitch.h"
#include "editor/presets/PresetBar.h"
#include "presets/PresetManager.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

TEST (AbSwitchGlide, EasesToTheSelectedLetterAndStops)
{
    AbSwitch s;
    s.showSlot (1);
    ASSERT_TRUE (s.isTimerRunning());
    EXPECT_EQ (s.getTimerInterval(), AbSwitch::kAnimationMs);

    float expected = 0.0f;
    int ticks = 0;
    while (s.isTimerRunning() && ticks < 100)
    {
        s.timerCallback();
        ++ticks;
        expected += (1.0f - expected) * 0.28f;
        if (1.0f - expected < 0.01f)
            expected = 1.0f;
        ASSERT_FLOAT_EQ (s.getPosition(), expected) << "tick " << ticks;
    }
    EXPECT_LT (ticks, 100);
    EXPECT_EQ (s.getPosition(), 1.0f);

    s.showSlot (1); // already there: no glide
    EXPECT_FALSE (s.isTimerRunning());
}

namespace
{
class AbEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";
        EditorFixture::SetUp();
    }

    void click (bool right = false) { Mouse::press (EditorTestAccess (*editor).abSwitch(), { 5.0f, 5.0f }, right); }

    // As a host's own control would: inside a gesture.
    void edit (const char* id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }
};
} // namespace

TEST_F (AbEditorTest, ClicksSwitchCopyAndTheEditorFollowsTheSlot)
{
    openEditor();
    auto& manager = EditorTestAccess (*editor).presetManager();
    ASSERT_TRUE (manager.loadPreset (*manager.findPreset ("Master - Tilt Bright")));
    edit ("band34", -3.0f); // changed since the preset
    recorder.events.clear();

    click(); // to B: nothing stored there, the sound stays
    EXPECT_EQ (processor->abComparison.getCurrentSlot(), 1);
    EXPECT_EQ (EditorTestAccess (*editor).abSwitch().getSelectedSlot(), 1);
    EXPECT_FLOAT_EQ (realValue ("band34"), -3.0f);

    ASSERT_TRUE (manager.loadPreset (*manager.findPreset ("Utility - Mud Cut")));
    EXPECT_FLOAT_EQ (realValue ("band46"), -3.0f);

    click(); // back to A: its sound, its preset name, still marked as changed
    EXPECT_EQ (processor->abComparison.getCurrentSlot(), 0);
    EXPECT_FLOAT_EQ (realValue ("band34"), -3.0f);
    EXPECT_FLOAT_EQ (realValue ("band46"), 0.0f);
    EXPECT_EQ (manager.currentName, "Master - Tilt Bright");
    EXPECT_TRUE (manager.hasChangedSinceSnapshot());
    // The graph's engine shows the slot at once, not at the next poll.
    EXPECT_FLOAT_EQ (processor->displayEngine.getBandGain (34), -3.0f);
    EXPECT_FLOAT_EQ (processor->displayEngine.getBandGain (46), 0.0f);

    // A right click copies A over B and changes nothing else.
    click (true);
    EXPECT_EQ (processor->abComparison.getCurrentSlot(), 0);
    EXPECT_EQ (EditorTestAccess (*editor).abSwitch().getSelectedSlot(), 0);
    edit ("band34", 1.0f);
    click();
    EXPECT_FLOAT_EQ (realValue ("band34"), -3.0f);
    EXPECT_EQ (manager.currentName, "Master - Tilt Bright");

    EXPECT_EQ (recorder.checkBalanced(), "");
}

TEST_F (AbEditorTest, AReopenedEditorShowsTheSlotThatIsPlaying)
{
    openEditor();
    click();
    closeEditor();

    openEditor (false);
    EXPECT_EQ (EditorTestAccess (*editor).abSwitch().getSelectedSlot(), 1);
    EXPECT_TRUE (EditorTestAccess (*editor).abSwitch().isTimerRunning());
    EXPECT_EQ (EditorTestAccess (*editor).abSwitch().getTooltip().substring (0, 3), "A/B");
}

// A switch and a copy are each a step of the history: undoing the switch brings the slot left
// back, undoing the copy puts back what the other slot held.
TEST_F (AbEditorTest, SwitchesAndCopiesAreUndone)
{
    openEditor();
    edit ("band34", -3.0f);
    click();               // to B (empty: the sound stays)
    edit ("band34", 5.0f); // B's own sound
    click();               // back to A
    EXPECT_FLOAT_EQ (realValue ("band34"), -3.0f);

    const auto ctrlZ = juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0);
    ASSERT_TRUE (editor->keyPressed (ctrlZ)); // undo the switch back to A: B's sound plays
    EXPECT_FLOAT_EQ (realValue ("band34"), 5.0f);
    ASSERT_TRUE (editor->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("band34"), -3.0f);

    click (true); // copy A over B
    const auto copied = processor->abComparison.getSlot (1);
    ASSERT_TRUE (editor->keyPressed (ctrlZ));
    // B holds its own sound again: switching there plays +5 dB, not A's copy.
    EXPECT_FALSE (processor->abComparison.getSlot (1).isEquivalentTo (copied));
    click();
    EXPECT_FLOAT_EQ (realValue ("band34"), 5.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");
}
