// Presses on the editor itself and the callbacks of its own knobs and buttons.

#include "editor/LucentWeaverEditor.h"

#include "editor/CardShield.h"
#include "editor/SliderRanges.h"
#include "editor/graph/BandMove.h"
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

void LucentWeaverEditor::wireKnobCallbacks()
{
    auto& gain = gainKnob.slider;
    auto& slope = slopeKnob.slider;
    auto& q = qKnob.slider;
    SliderRanges::apply (gain, ParamIDs::BandGain);
    SliderRanges::apply (slope, ParamIDs::BandSlope);
    SliderRanges::apply (q, ParamIDs::BandQ, BandLimits::kQKnobMidpoint);

    // A drag (and a double-click, which JUCE brackets the same way) is one gesture from start
    // to end; any other change is a gesture of its own.
    const std::pair<juce::Slider*, ParamIDs::BandParam> knobs[] = {
        { &gain, ParamIDs::BandGain }, { &slope, ParamIDs::BandSlope }, { &q, ParamIDs::BandQ }
    };

    for (const auto& [slider, which] : knobs)
    {
        slider->onDragStart = [this, s = slider]
        {
            knobGestureOpen = true;
            qKnobDragging = s == &qKnob.slider;
        };
        slider->onDragEnd = [this]
        {
            params.endHeldGestures();
            knobGestureOpen = false;
            qKnobDragging = false;
        };
        slider->onValueChange = [this, s = slider, w = which] { onKnobValueChanged (w, s->getValue(), knobGestureOpen); };
    }

    selectKnob.slider.onDragStart = [this]
    {
        selectTurning = true;
        selectWalk.begin (lastSelectedBand);
    };
    selectKnob.slider.onDragEnd = [this]
    {
        selectTurning = false;
        selectWalk.end();
    };
    selectKnob.slider.onValueChange = [this] { onSelectChanged(); };
}

void LucentWeaverEditor::onKnobValueChanged (ParamIDs::BandParam which, double value, bool dragging)
{
    const auto b = params.selectedBand();
    auto* p = params.band (which, b);

    if (p == nullptr)
        return;

    if (dragging)
        params.setHeld (p, (float) value);
    else
        params.setOnce (p, (float) value);

    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::onSelectChanged()
{
    const auto newBand = (int) selectKnob.slider.getValue();
    const auto old = lastSelectedBand;
    lastSelectedBand = newBand;
    const auto& engine = params.display();

    // Turned by hand away from a shaped band: the band's settings travel with the selection.
    if (selectTurning && newBand != old && old >= 0 && old < ParamIDs::kNumBands
        && (std::abs (engine.getBandGain (old)) > BandLimits::kFlatGainDb || engine.getBandFilterType (old) != BandLimits::Bell))
    {
        // Asked for the same band again (the knob snapped back to where the band landed and the
        // pointer still points past it): the band stays, else it bounces between free bands.
        const auto reached = selectWalk.request (newBand)
                               ? BandMove::moveBandSettings (params, stripSlotBands, old, newBand)
                               : old;
        graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across

        if (reached != newBand)
        {
            lastSelectedBand = reached;
            selectKnob.slider.setValue (reached, juce::dontSendNotification);

            // Inside the gesture the knob's attachment holds open for the turn.
            if (auto* selected = params.global (ParamIDs::selectedBand))
                selected->setValueNotifyingHost (selected->convertTo0to1 ((float) reached));
        }

        repaint (graphArea.getSmallestIntegerContainer());
    }

    syncKnobsToSelectedBand();
    updateVisualBandReadout();
}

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

    if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        toggleListMode();
        auto area = selectKnob.slider.getBounds().getUnion (qKnob.slider.getBounds());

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
    if (isCardOpen())
    {
        closeTopCard();
        return;
    }

    if (event.eventComponent == &isoButton)
    {
        setIsolate (! isolateLatched);
        return;
    }

    if (event.eventComponent != this && event.eventComponent != cardShield.get())
        return;

    if (GraphDragRules::opensHeaderMenu (getLocalBounds(), e.getPosition(), e.mods.isPopupMenu()))
    {
        showHeaderMenu (e.getScreenPosition());
        return;
    }

    const auto band = event.eventComponent == this ? GraphDragRules::hitBand (graphArea, e.position) : -1;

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
        updateVisualBandReadout();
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
    updateVisualBandReadout();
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
        syncKnobsToSelectedBand();
    }
}

void LucentWeaverEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || isCardOpen())
        return;

    const auto band = GraphDragRules::hitBand (graphArea, event.getEventRelativeTo (this).position);

    if (band < 0)
        return;

    GraphDragController::resetToFlat (params, band);
    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::showFilterTypeMenu (int band)
{
    interaction.typeMenu.show ({ *this, params, lookAndFeel, graphArea, band });
}

GraphDragController::Context LucentWeaverEditor::dragContext()
{
    return { params, stripSlotBands, graph, frameDriver.bandGlowForMoves(), graphArea, nowMs() };
}
