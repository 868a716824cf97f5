// The save card: where it sits, what it saves and where, overwriting, names that are empty,
// odd or long, a save that fails, and that nothing beneath it can be reached while it is open.

#include "tests/editor/EditorTestAccess.h"
#include "editor/presets/PresetBar.h"
#include "presets/PresetManager.h"
#include "editor/presets/PresetSaveOverlay.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class SaveOverlayTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";
        EditorFixture::SetUp();
        openEditor();
    }

    PresetSaveOverlay& overlay() { return EditorTestAccess (*editor).saveCard(); }

    void openFromBar() { Mouse::press (EditorTestAccess (*editor).presetBar(), EditorTestAccess (*editor).presetBar().saveArea.getCentre()); }

    void type (const juce::String& name) { overlay().nameField.setText (name, juce::dontSendNotification); }

    juce::Array<juce::File> presetFiles() const
    {
        return presetFolder.findChildFiles (juce::File::findFiles, true, "*");
    }

    static juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
};
} // namespace

TEST_F (SaveOverlayTest, OpensOverEverythingWithTheCurrentNameInTheField)
{
    ASSERT_TRUE (EditorTestAccess (*editor).presetManager().loadPreset (*EditorTestAccess (*editor).presetManager().findPreset ("Master - Air Lift")));
    openFromBar();

    ASSERT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    EXPECT_EQ (overlay().getCard(), juce::Rectangle<int> (470, 203, 340, 142));
    EXPECT_EQ (overlay().nameField.getBounds(), juce::Rectangle<int> (488, 251, 304, 26));
    EXPECT_EQ (overlay().saveButton.getBounds(), juce::Rectangle<int> (706, 303, 86, 24));
    EXPECT_EQ (overlay().cancelButton.getBounds(), juce::Rectangle<int> (610, 303, 86, 24));
    EXPECT_EQ (overlay().nameField.getText(), "Master - Air Lift");
    EXPECT_TRUE (overlay().nameField.hasKeyboardFocus (false));

    // A press inside the card (off its controls) keeps it open.
    Mouse::press (overlay(), overlay().getCard().getTopLeft().translated (10, 10).toFloat());
    EXPECT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());

    // A press meant for a dimmed control lands on the backdrop: it cancels the card and changes
    // nothing beneath (a hidden RESET must not wipe the bands). A Quick Start card stays.
    setParameter ("band40", 6.0f);
    recorder.events.clear();
    EditorTestAccess (*editor).guidance().setQuickStartVisible (true);
    for (juce::Component* beneath : { (juce::Component*) &EditorTestAccess (*editor).resetButton(), (juce::Component*) &EditorTestAccess (*editor).presetBar(),
                                      (juce::Component*) &EditorTestAccess (*editor).abSwitch() })
    {
        openFromBar();
        ASSERT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());
        const auto centre = editor->getLocalArea (beneath, beneath->getLocalBounds()).getCentre();
        auto* hit = editor->getComponentAt (centre);
        ASSERT_EQ (hit, &overlay());
        Mouse::press (*hit, centre.toFloat());
        EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    }
    EXPECT_EQ (recorder.countValues(), 0);
    EXPECT_EQ (processor->abComparison.getCurrentSlot(), 0);
    EXPECT_TRUE (presetFiles().isEmpty());
    EXPECT_TRUE (EditorTestAccess (*editor).isQuickStartVisible());
    EditorTestAccess (*editor).guidance().setQuickStartVisible (false);
    openFromBar();
    ASSERT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());

    // Keys stay with the card: Tab does not switch to the list, S does not isolate.
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (EditorTestAccess (*editor).isListMode());
    peer->handleKeyPress (juce::KeyPress ('s', {}, 's'));
    EXPECT_FALSE (processor->isolateRequested.load());
    EXPECT_TRUE (overlay().nameField.getText().containsChar ('s'));

    // Escape closes it and saves nothing.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    advance (30); // the field reports Escape through a posted message
    EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    EXPECT_TRUE (presetFiles().isEmpty());
    EXPECT_EQ (EditorTestAccess (*editor).presetManager().currentName, "Master - Air Lift");

    // Keys are the editor's again.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (EditorTestAccess (*editor).isListMode());
}

TEST_F (SaveOverlayTest, SavesAnyNameAsAFileInTheFolderAndOverwritesItsOwn)
{
    const juce::String names[] = {
        "~", "~/evil", "a/b\\c", "..", "dots.in.the.name.", utf8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe9\x9f\xb3"),
        juce::String::repeatedString ("x", 150) + utf8 ("\xc3\xa9") + juce::String::repeatedString ("y", 49),
    };

    int expectedFiles = 0;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        setParameter ("band30", 2.5f);
        EditorTestAccess (*editor).presets().showSaveCard();
        type ("  " + name + " ");
        overlay().saveButton.onClick();

        EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
        EXPECT_EQ (EditorTestAccess (*editor).presetManager().currentName, name);
        EXPECT_EQ (processor->apvts.state.getProperty ("wrenPresetName").toString(), name);
        ++expectedFiles;

        // One more file, directly in the folder, that lists under the full name.
        const auto files = presetFiles();
        ASSERT_EQ (files.size(), expectedFiles);
        const auto* info = EditorTestAccess (*editor).presetManager().findPreset (name);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->file.getParentDirectory(), presetFolder);
        EXPECT_EQ (info->category, "User");

        // Saving again under the same name replaces that file with the new sound.
        setParameter ("band30", -4.0f);
        EditorTestAccess (*editor).presets().showSaveCard();
        EXPECT_EQ (overlay().nameField.getText(), name);
        overlay().nameField.onReturnKey();
        ASSERT_EQ (presetFiles().size(), expectedFiles);
        setParameter ("band30", 0.0f);
        ASSERT_TRUE (EditorTestAccess (*editor).presetManager().loadPreset (*EditorTestAccess (*editor).presetManager().findPreset (name)));
        EXPECT_FLOAT_EQ (realValue ("band30"), -4.0f);
    }
}

TEST_F (SaveOverlayTest, EmptyOrSpaceOnlyNameKeepsTheCardOpen)
{
    for (const auto* text : { "", "   ", "\t " })
    {
        EditorTestAccess (*editor).presets().showSaveCard();
        type (text);
        overlay().saveButton.onClick();
        EXPECT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen()) << "'" << text << "'";
        EXPECT_TRUE (overlay().nameField.hasKeyboardFocus (false));
        EXPECT_FALSE (overlay().isShowingFailure());
    }
    EXPECT_TRUE (presetFiles().isEmpty());
    overlay().cancelButton.onClick();
    EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
}

TEST_F (SaveOverlayTest, FailedSaveSaysSoAndKeepsTheNameToTryAgain)
{
    ASSERT_TRUE (EditorTestAccess (*editor).presetManager().loadPreset (*EditorTestAccess (*editor).presetManager().findPreset ("Init")));
    // Where the folder should be there is a file: nothing can be written.
    ASSERT_TRUE (presetFolder.deleteRecursively());
    ASSERT_TRUE (presetFolder.replaceWithText ("not a folder"));

    EditorTestAccess (*editor).presets().showSaveCard();
    type ("My Tone");
    overlay().saveButton.onClick();

    EXPECT_TRUE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    EXPECT_TRUE (overlay().isShowingFailure());
    EXPECT_EQ (overlay().nameField.getText(), "My Tone");
    EXPECT_TRUE (overlay().nameField.hasKeyboardFocus (false));
    EXPECT_EQ (EditorTestAccess (*editor).presetManager().currentName, "Init");
    EXPECT_EQ (EditorTestAccess (*editor).presetBar().getShownText(), "Init");

    // The line is on the card, left of the buttons.
    const auto image = snapshot();
    const auto card = overlay().getCard();
    int warm = 0;
    for (int y = card.getY() + 100; y < card.getY() + 124; ++y)
        for (int x = card.getX() + 18; x < card.getX() + 134; ++x)
            warm += image.getPixelAt (x, y).getRed() > 120 ? 1 : 0;
    EXPECT_GT (warm, 20);

    // Once the folder can be made, the same card saves, and reopening starts clean.
    ASSERT_TRUE (presetFolder.deleteFile());
    overlay().saveButton.onClick();
    EXPECT_FALSE (EditorTestAccess (*editor).presets().isSaveCardOpen());
    EXPECT_EQ (EditorTestAccess (*editor).presetManager().currentName, "My Tone");
    EditorTestAccess (*editor).presets().showSaveCard();
    EXPECT_FALSE (overlay().isShowingFailure());
}
