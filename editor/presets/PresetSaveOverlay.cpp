/*
 * A full-editor overlay that draws the save card and lays out its field and buttons relative to
 * the card. Return, Escape, the two buttons and a press outside the card all go through dismiss to
 * the owner. The overlay never closes itself; the owner calls close or showFailure. open must run
 * before the card is used, since it sets the bounds and card that paint and mouseDown rely on.
 */
#include "editor/presets/PresetSaveOverlay.h"

#include "editor/cards/OverlayCards.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

PresetSaveOverlay::PresetSaveOverlay (const WeaverLookAndFeel& lnf, Owner* o) : owner (o), lookAndFeel (lnf)
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (VelaPalette::saveField));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colour (VelaPalette::text));
    nameField.setColour (juce::CaretComponent::caretColourId, lookAndFeel.accent);
    nameField.setFont (WeaverLookAndFeel::getCustomLabelFont (13.0f));
    nameField.setMultiLine (false);
    nameField.setReturnKeyStartsNewLine (false);
    nameField.setTabKeyUsedAsCharacter (false);
    // The field holds the focus while the name is typed, so its own callbacks answer Return and
    // Escape there; keyPressed covers them when the overlay itself has the focus.
    nameField.onReturnKey = [this] { dismiss (true); };
    nameField.onEscapeKey = [this] { dismiss (false); };
    addAndMakeVisible (nameField);

    for (auto* b : { &saveButton, &cancelButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (VelaPalette::cardButton));
        addAndMakeVisible (*b);
    }
    saveButton.onClick = [this] { dismiss (true); };
    cancelButton.onClick = [this] { dismiss (false); };
}

juce::Rectangle<int> PresetSaveOverlay::cardFor (juce::Rectangle<int> editor)
{
    // Example: an editor at 0,0 sized 800x600 gives x = 400 - 170 = 230 and y = 228 - 71 = 157, so
    // the card is (230, 157, 340, 142).
    const auto x = (float) editor.getX() + (float) editor.getWidth() * 0.5f - kCardWidth * 0.5f;
    const auto y = (float) editor.getY() + 0.38f * (float) editor.getHeight() - kCardHeight * 0.5f;
    return { juce::roundToInt (x), juce::roundToInt (y), kCardWidth, kCardHeight };
}

void PresetSaveOverlay::open (juce::Rectangle<int> editorBounds, const juce::String& name)
{
    setBounds (editorBounds);
    // The card is kept in the overlay's own coordinates, which cover editorBounds, and mouseDown
    // and paint test against it in that same space.
    card = cardFor (getLocalBounds());
    const int x0 = card.getX(), y0 = card.getY();
    // Offsets are from the card's corner: the field spans 18..322 of the card's 340 width, and the
    // buttons share the row at y + 100.
    nameField.setBounds (x0 + 18, y0 + 48, 304, 26);
    saveButton.setBounds (x0 + 236, y0 + 100, 86, 24);
    cancelButton.setBounds (x0 + 140, y0 + 100, 86, 24);

    nameField.setText (name, juce::dontSendNotification);
    failed = false;
    openFlag = true;
    setVisible (true);
    // Brought to the front without taking the focus; focusName gives the focus to the field
    // instead.
    toFront (false);
    focusName();
    repaint();
}

void PresetSaveOverlay::close()
{
    openFlag = false;
    failed = false;
    setVisible (false);
}

void PresetSaveOverlay::showFailure()
{
    failed = true;
    focusName();
    repaint();
}

void PresetSaveOverlay::focusName()
{
    // Only a field on screen can take the focus (an editor painted off screen has none to give).
    if (nameField.isShowing())
        nameField.grabKeyboardFocus();
    // The text is selected even when the field cannot take the focus yet, so typing replaces the
    // name once it does.
    nameField.selectAll();
}

void PresetSaveOverlay::dismiss (bool save)
{
    if (owner != nullptr)
        owner->saveCardDismissed (save);
}

void PresetSaveOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Converted into this component's coordinates, where card is stored.
    if (! card.contains (e.getEventRelativeTo (this).getPosition()))
        dismiss (false);
}

bool PresetSaveOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        dismiss (false);
    else if (key == juce::KeyPress::returnKey)
        dismiss (true);

    // Every other key stays with the card: Tab must not cycle the editor's modes, nor S isolate.
    return true;
}

void PresetSaveOverlay::paint (juce::Graphics& g)
{
    OverlayCards::paintSaveCardBackdrop (g, getLocalBounds(), card, lookAndFeel);

    if (failed)
    {
        g.setFont (WeaverLookAndFeel::getValueFont (10.5f));
        g.setColour (juce::Colour (VelaPalette::saveFailed));
        // The failure line sits on the button row, from x + 18 to x + 134, just left of CANCEL at
        // x + 140.
        g.drawText (kFailureText, juce::Rectangle<int> (card.getX() + 18, card.getY() + 100, 116, 24),
                    juce::Justification::centredLeft, true);
    }
}
