// Presses, keys and painting on the editor itself, handed to the parts they belong to.

#include "editor/LucentWeaverEditor.h"

#include "editor/graph/GraphDragRules.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"

namespace
{
// Keys typed into a text field (a preset name) are text, never shortcuts.
bool textFieldHasFocus()
{
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}
} // namespace

void LucentWeaverEditor::paint (juce::Graphics& g)
{
    const EditorBackgroundContext context { getLocalBounds(), getHeight(), overlayMode, output.activeToggle().getBounds(), lookAndFeel };
    background.paint (g, context, [this] (juce::Graphics& gg, juce::Rectangle<int> block) { graphView.paintGraph (gg, block); });
}

void LucentWeaverEditor::paintOverChildren (juce::Graphics& g)
{
    cards.paintCards (g, getLocalBounds(), lookAndFeel);
}

bool LucentWeaverEditor::keyPressed (const juce::KeyPress& key)
{
    if (textFieldHasFocus())
        return false;

    if (history->keyPressed (key) || bandKeys.keyPressed (key))
        return true;

    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        toggleListMode();
        repaintAroundBandKnobs();
        return true;
    }

    // S toggles isolation on its press (keyStateChanged), once per press.
    return (key.getTextCharacter() == 's' || key.getTextCharacter() == 'S') && ! mods.isAnyModifierKeyDown();
}

bool LucentWeaverEditor::keyStateChanged (bool)
{
    const auto& isKeyDown = graphView.interaction.isKeyDown;
    bandKeys.keyStateChanged (isKeyDown);
    return isolate.keyStateChanged (isKeyDown, textFieldHasFocus());
}

void LucentWeaverEditor::mouseDown (const juce::MouseEvent& event)
{
    bandKeys.endStep(); // a key's step never takes in what the pointer does

    // The ISO button forwards its presses in its own coordinates.
    const auto e = event.getEventRelativeTo (this);

    // An open card takes the press and closes (an open save overlay would take it first).
    if (cards.isPaintedCardOpen())
    {
        cards.closeTopPaintedCard();
        return;
    }

    if (event.eventComponent == &isolate.button())
    {
        isolate.toggle();
        return;
    }

    if (event.eventComponent != this)
        return;

    if (GraphDragRules::opensHeaderMenu (getLocalBounds(), e.getPosition(), e.mods.isPopupMenu()))
    {
        showHeaderMenu (e.getScreenPosition());
        return;
    }

    if (e.mods.isLeftButtonDown() && ! e.mods.isCtrlDown() && ! e.mods.isShiftDown() && find->cutAt (e.position, e.mods.isAltDown()))
        return;

    if (e.mods.isLeftButtonDown() && ! e.mods.isAnyModifierKeyDown() && graphView.typeAtReadout (e.position))
        return;

    if (graphView.pointerDown (e) && e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu())
        knobRow->followShownBand();
}

void LucentWeaverEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    const auto onEditor = event.eventComponent == this;
    // Over the floating band panel the pointer is not on the graph, though the panel lies on it.
    const auto overPlot = onEditor && ! (overlayMode && velaBandPanel->isVisible() && velaBandPanel->getBounds().contains (e.getPosition()));

    if (onEditor)
        find->hover (e.position, overPlot);
    graphView.pointerMove (e.position, onEditor, overPlot);
}

void LucentWeaverEditor::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        graphView.pointerLeft();
}

void LucentWeaverEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || graphView.dragBand() < 0)
        return;

    graphView.pointerDrag (event.getEventRelativeTo (this).position);
    knobRow->followShownBand();
}

void LucentWeaverEditor::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;

    const auto wasDragging = graphView.dragBand() >= 0;
    graphView.pointerUp();

    if (wasDragging)
    {
        graphView.repaintPlot();
        knobRow->follow (false);
    }
}

void LucentWeaverEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || cards.isPaintedCardOpen())
        return;

    graphView.pointerDoubleClick (event.getEventRelativeTo (this).position);
}
