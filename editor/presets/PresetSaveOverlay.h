#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WeaverLookAndFeel;

// The save card: dims the whole editor, takes every press and key while open (nothing beneath
// can be reached; a press outside the card cancels it), and holds the name field with SAVE and
// CANCEL. Return or SAVE asks to save, Escape or CANCEL to cancel; the owner decides what
// happens.
class PresetSaveOverlay : public juce::Component
{
public:
    static constexpr int kCardWidth = 340, kCardHeight = 142;
    static constexpr const char* kFailureText = "Could not save";

    struct Owner
    {
        virtual ~Owner() = default;
        // SAVE or Return (save) or CANCEL, Escape or a press outside the card.
        virtual void saveCardDismissed (bool save) = 0;
    };

    explicit PresetSaveOverlay (const WeaverLookAndFeel&, Owner* owner = nullptr);

    // Card centred across and a little above the middle of the given editor bounds.
    static juce::Rectangle<int> cardFor (juce::Rectangle<int> editorBounds);

    // Covers the editor, places the card and its controls, shows the name and focuses the field.
    // Opening again while open moves it and resets the text.
    void open (juce::Rectangle<int> editorBounds, const juce::String& name);
    void close();
    bool isOpen() const noexcept { return openFlag; }

    // A save that did not work: one line on the card, the focus back in the field.
    void showFailure();
    bool isShowingFailure() const noexcept { return failed; }
    void focusName();

    juce::Rectangle<int> getCard() const noexcept { return card; }

    Owner* owner = nullptr;

    juce::TextEditor nameField;
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };

    void paint (juce::Graphics&) override;
    // A press outside the card cancels it; nothing beneath is reached either way.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool) override { return true; }

private:
    void dismiss (bool save);

    const WeaverLookAndFeel& lookAndFeel;
    juce::Rectangle<int> card;
    bool openFlag = false;
    bool failed = false;
};
