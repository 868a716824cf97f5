// The keyboard on the graph: arrows choose the band and move its gain, page keys its Q, Delete
// and Backspace reset it; each press is a gesture and a key held down is one step of the history.
// Keys the editor does not use go on to the host.

#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestKit.h"

#include <set>

using namespace EditorTestKit;
using K = juce::KeyPress;

namespace
{
class BandKeys : public OpenEditorFixture
{
protected:
    void beforeOpening() override
    {
        setParameter ("selectedBand", 53.0f);
        setParameter ("band40", 3.0f);  // shaped bands either side of 53
        setParameter ("band70", -3.0f);
    }

    void SetUp() override
    {
        OpenEditorFixture::SetUp();
        if (editor != nullptr)
            EditorTestAccess (*editor).interaction().isKeyDown = [this] (int code) { return held.count (code) > 0; };
    }

    // A press as the keyboard gives it; `repeats` more while the key stays down, then released.
    void key (int code, juce::ModifierKeys mods = {}, int repeats = 0)
    {
        held.insert (code);
        for (int i = 0; i <= repeats; ++i)
            ASSERT_TRUE (editor->keyPressed (K (code, mods, 0)));
        held.erase (code);
        editor->keyStateChanged (false);
    }

    float selected() const { return realValue ("selectedBand"); }
    std::set<int> held;
};
} // namespace

TEST_F (BandKeys, ArrowsAndPagesEditTheSelectedBand)
{
    const struct
    {
        const char* what;
        int code;
        juce::ModifierKeys mods;
        const char* id;
        float expected;
    } cases[] = {
        { "Right", K::rightKey, {}, "selectedBand", 54.0f },
        { "Left", K::leftKey, {}, "selectedBand", 53.0f },
        { "Alt+Right: the next shaped band", K::rightKey, juce::ModifierKeys::altModifier, "selectedBand", 70.0f },
        { "Alt+Left: the previous shaped band", K::leftKey, juce::ModifierKeys::altModifier, "selectedBand", 40.0f },
        { "Up", K::upKey, {}, "band40", 3.5f },
        { "Shift+Down", K::downKey, juce::ModifierKeys::shiftModifier, "band40", 3.4f },
        { "Page Up", K::pageUpKey, {}, "bandQ40", 4.318f * 1.25f },
        { "Delete", K::deleteKey, {}, "band40", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        key (c.code, c.mods);
        EXPECT_NEAR (realValue (c.id), c.expected, 2.0e-3f);
    }
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_TRUE (displayMatchesParameters (*processor));

    // Keys the editor does not use are the host's.
    EXPECT_FALSE (editor->keyPressed (K ('q', {}, 0)));
    EXPECT_FALSE (editor->keyPressed (K (K::homeKey, {}, 0)));
}

TEST_F (BandKeys, AKeyHeldDownIsOneStepAndEachPressAGesture)
{
    key (K::upKey, {}, 5); // six presses: 3 dB
    EXPECT_FLOAT_EQ (realValue ("band53"), 3.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 1u);

    key (K::upKey);
    EXPECT_EQ (processor->settings.history().numSteps(), 2u);

    processor->settings.history().undo();
    processor->settings.history().undo();
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);
}
