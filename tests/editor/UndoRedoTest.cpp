// Undo and redo in the editor: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and the header's two buttons,
// greyed while there is nothing to do.

#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class UndoRedo : public OpenEditorFixture
{
protected:

    bool press (int key, juce::ModifierKeys mods) { return editor->keyPressed (juce::KeyPress (key, mods, 0)); }

    void edit (float gain)
    {
        auto& w = processor->settings;
        w.setOnce (w.band (ParamIDs::BandGain, 53), gain);
        tick();
    }
};
} // namespace

TEST_F (UndoRedo, KeysAndButtonsTakeBackAndBringBackInOrder)
{
    EditorTestAccess access (*editor);
    EXPECT_FALSE (access.undoButton().isEnabled());
    EXPECT_FALSE (access.redoButton().isEnabled());

    edit (3.0f);
    edit (6.0f);
    EXPECT_TRUE (access.undoButton().isEnabled());
    EXPECT_FALSE (access.redoButton().isEnabled());

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_FLOAT_EQ (realValue ("band53"), 3.0f);
    EXPECT_TRUE (access.redoButton().isEnabled());

    EXPECT_TRUE (press ('Z', ctrl | shift));
    EXPECT_FLOAT_EQ (realValue ("band53"), 6.0f);

    access.undoButton().triggerClick();
    pumpMessages (20);
    EXPECT_FLOAT_EQ (realValue ("band53"), 3.0f);
    access.undoButton().triggerClick();
    pumpMessages (20);
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
    EXPECT_FALSE (access.undoButton().isEnabled());

    EXPECT_TRUE (press ('y', ctrl));
    EXPECT_FLOAT_EQ (realValue ("band53"), 3.0f);
    access.redoButton().triggerClick();
    pumpMessages (20);
    EXPECT_FLOAT_EQ (realValue ("band53"), 6.0f);
    EXPECT_FALSE (access.redoButton().isEnabled());

    // The display engine and the graph follow at once.
    EXPECT_TRUE (displayMatchesParameters (*processor));

    // Z without Ctrl is not the editor's.
    EXPECT_FALSE (press ('z', {}));
    EXPECT_FLOAT_EQ (realValue ("band53"), 6.0f);
}

// The history is the processor's: closing and reopening the editor keeps it.
TEST_F (UndoRedo, TheHistoryOutlivesTheEditor)
{
    edit (-4.0f);
    closeEditor();
    openEditor();
    EXPECT_TRUE (EditorTestAccess (*editor).undoButton().isEnabled());
    EXPECT_TRUE (press ('z', juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
}

// MIX and ACTIVE are edits like any other: each change is one step.
TEST_F (UndoRedo, MixAndActiveAreStepsToo)
{
    auto& active = EditorTestAccess (*editor).activeToggle();
    active.triggerClick();
    pumpMessages (20);
    EXPECT_FLOAT_EQ (realValue ("active"), 0.0f);

    auto& mix = EditorTestAccess (*editor).mixKnob().slider;
    mix.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (realValue ("mix"), 0.4f);
    EXPECT_EQ (processor->settings.history().numSteps(), 2u);

    EXPECT_TRUE (press ('z', juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (realValue ("mix"), 1.0f);
    EXPECT_TRUE (press ('z', juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (realValue ("active"), 1.0f);
    tick();
    EXPECT_TRUE (active.getToggleState());
    EXPECT_DOUBLE_EQ (mix.getValue(), 1.0);
}
