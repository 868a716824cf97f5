// Presses on the editor itself and the callbacks of its own knobs and buttons.

#include "editor/LucentWeaverEditor.h"

#include "editor/graph/GraphDragRules.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>

namespace
{
// Keys typed into a text field (a preset name) are text, never shortcuts.
bool textFieldHasFocus()
{
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}
} // namespace

void LucentWeaverEditor::setIsolate (bool on)
{
    isolateLatched = on;
    processor.isolateRequested.exchange (on);
    isoButton.setToggleState (on, juce::dontSendNotification);
    repaint();
}

bool LucentWeaverEditor::keyPressed (const juce::KeyPress& key)
{
    if (textFieldHasFocus())
        return false;

    const auto mods = key.getModifiers();

    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
    if (mods.isCtrlDown() && ! mods.isAltDown())
    {
        const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
        if (code == 'z')
        {
            mods.isShiftDown() ? redoEdit() : undoEdit();
            return true;
        }
        if (code == 'y' && ! mods.isShiftDown())
        {
            redoEdit();
            return true;
        }
    }

    if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        toggleListMode();
        auto area = knobRow->sliderBoundsInParent (KnobRow::Select).getUnion (knobRow->sliderBoundsInParent (KnobRow::Q));

        if (! bandListView->getBounds().isEmpty())
            area = area.isEmpty() ? bandListView->getBounds() : area.getUnion (bandListView->getBounds());

        repaint (area.expanded (30, 40).getUnion (listButton.getBounds().expanded (10)));
        return true;
    }

    // S toggles isolation on its press (keyStateChanged), once per press.
    return (key.getTextCharacter() == 's' || key.getTextCharacter() == 'S') && ! mods.isAnyModifierKeyDown();
}

bool LucentWeaverEditor::keyStateChanged (bool)
{
    if (! interaction.isKeyDown ('s') && ! interaction.isKeyDown ('S'))
    {
        sKeyLatch = false;
        return false;
    }

    if (sKeyLatch)
        return false;

    // An S typed into a text field is spent there; it does not toggle when the focus moves on.
    if (textFieldHasFocus())
    {
        sKeyLatch = true;
        return false;
    }

    sKeyLatch = true;
    setIsolate (! isolateLatched);
    return true;
}

void LucentWeaverEditor::resetAllBands()
{
    {
        SettingsWriter::Batch batch (params);

        for (int b = 0; b < ParamIDs::kNumBands; ++b)
            for (const auto which : { ParamIDs::BandGain, ParamIDs::BandQ, ParamIDs::BandType, ParamIDs::BandSlope })
                params.setOnce (params.band (which, b), ParamIDs::kBandParams[which].defaultValue);
    }

    stripSlotBands = stripDefaultBands();
    repaint();
}

void LucentWeaverEditor::mouseDown (const juce::MouseEvent& event)
{
    // The ISO button forwards its presses in its own coordinates.
    const auto e = event.getEventRelativeTo (this);

    // An open card takes the press and closes (an open save overlay would take it first).
    if (cards.isPaintedCardOpen())
    {
        cards.closeTopPaintedCard();
        return;
    }

    if (event.eventComponent == &isoButton)
    {
        setIsolate (! isolateLatched);
        return;
    }

    if (event.eventComponent != this)
        return;

    if (GraphDragRules::opensHeaderMenu (getLocalBounds(), e.getPosition(), e.mods.isPopupMenu()))
    {
        showHeaderMenu (e.getScreenPosition());
        return;
    }

    const auto band = GraphDragRules::hitBand (graphArea, e.position);

    if (band < 0)
        return;

    if (e.mods.isPopupMenu())
    {
        showFilterTypeMenu (band);
        return;
    }

    if (e.mods.isLeftButtonDown())
    {
        auto context = dragContext();
        interaction.drag.press (context, band, e.position);
        knobRow->followShownBand();
    }
}

void LucentWeaverEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    // Over the floating band panel the pointer is not on the graph, though the panel lies on it.
    const auto overGraph = event.eventComponent == this
                        && ! (overlayMode && velaBandPanel->isVisible() && velaBandPanel->getBounds().contains (e.getPosition()));

    if (interaction.drag.hover (graphArea, e.position, overGraph))
        repaint (graphArea.expanded (24.0f).getSmallestIntegerContainer());
}

void LucentWeaverEditor::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == this && interaction.drag.exit())
        repaint (graphArea.expanded (24.0f).getSmallestIntegerContainer());
}

void LucentWeaverEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || dragBand() < 0)
        return;

    auto context = dragContext();
    interaction.drag.drag (context, event.getEventRelativeTo (this).position);
    knobRow->followShownBand();
    frameDriver.requestGraphRepaint();
}

void LucentWeaverEditor::mouseUp (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;

    const auto wasDragging = dragBand() >= 0;
    auto context = dragContext();
    interaction.drag.release (context);

    if (wasDragging)
    {
        repaint (graphArea.getSmallestIntegerContainer());
        knobRow->follow (false);
    }
}

void LucentWeaverEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || cards.isPaintedCardOpen())
        return;

    const auto band = GraphDragRules::hitBand (graphArea, event.getEventRelativeTo (this).position);

    if (band < 0)
        return;

    GraphDragController::resetToFlat (params, band);
    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::showFilterTypeMenu (int band)
{
    interaction.typeMenu.show ({ *this, params, lookAndFeel, graphArea, band, graphRangeDb });
}

GraphDragController::Context LucentWeaverEditor::dragContext()
{
    return { params, stripSlotBands, graph, frameDriver.bandGlowForMoves(), graphArea, nowMs(), graphRangeDb };
}
