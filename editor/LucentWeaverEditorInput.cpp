// Presses on the editor itself and the callbacks of its own knobs and buttons.

#include "editor/LucentWeaverEditor.h"

#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphOverlays.h"
#include "editor/panels/BandListing.h"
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

    if (bandKey (key))
        return true;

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

bool LucentWeaverEditor::bandKey (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    const bool arrows = code == K::leftKey || code == K::rightKey || code == K::upKey || code == K::downKey;
    const bool pages = code == K::pageUpKey || code == K::pageDownKey;
    const bool erase = code == K::deleteKey || code == K::backspaceKey;

    if (mods.isCtrlDown() || mods.isCommandDown() || ! (arrows || pages || erase))
        return false;

    const auto band = params.selectedBand();

    // Left and Right choose the band (Alt: the next shaped one); choosing is not an edit.
    if (code == K::leftKey || code == K::rightKey)
    {
        const int direction = code == K::rightKey ? 1 : -1;
        auto target = juce::jlimit (0, ParamIDs::kNumBands - 1, band + direction);

        if (mods.isAltDown())
        {
            std::vector<int> shaped;
            BandListing::listedBands (params.display(), shaped);
            target = band;
            for (int k = 0; k < (int) shaped.size(); ++k)
            {
                const auto b = shaped[(size_t) (direction > 0 ? k : (int) shaped.size() - 1 - k)];
                if ((direction > 0 && b > band) || (direction < 0 && b < band))
                {
                    target = b;
                    break;
                }
            }
        }

        if (target != band)
            params.setOnce (params.global (ParamIDs::selectedBand), (float) target);
        refreshAfterSoundChange();
        return true;
    }

    // Every other key edits the selected band: one gesture a press, one step while it is held.
    if (keyStep.has_value() && keyStepCode != code)
        keyStep.reset();
    if (! keyStep.has_value())
    {
        keyStep.emplace (params);
        keyStepCode = code;
    }

    if (code == K::upKey || code == K::downKey)
    {
        const auto step = (mods.isShiftDown() ? 0.1f : 0.5f) * (code == K::upKey ? 1.0f : -1.0f);
        params.setOnce (params.band (ParamIDs::BandGain, band),
                        BandLimits::clampGain (params.bandValue (ParamIDs::BandGain, band) + step));
    }
    else if (pages)
    {
        const auto factor = code == K::pageUpKey ? 1.25 : 1.0 / 1.25;
        params.setOnce (params.band (ParamIDs::BandQ, band),
                        (float) BandLimits::clampQ (params.bandValue (ParamIDs::BandQ, band) * factor));
    }
    else
    {
        GraphDragController::resetToFlat (params, band);
        keyStep.reset(); // a reset is one step of its own, held or not
    }

    refreshAfterSoundChange();
    return true;
}

bool LucentWeaverEditor::keyStateChanged (bool)
{
    // The held key's step ends when the key comes up.
    if (keyStep.has_value() && ! interaction.isKeyDown (keyStepCode))
        keyStep.reset();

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
    keyStep.reset(); // a key's step never takes in what the pointer does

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

    if (e.mods.isLeftButtonDown() && ! e.mods.isCtrlDown() && ! e.mods.isShiftDown() && cutAtMarker (e.position, e.mods.isAltDown()))
        return;

    if (e.mods.isLeftButtonDown() && ! e.mods.isAnyModifierKeyDown() && typeAtGraphReadout (e.position))
        return;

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

bool LucentWeaverEditor::typeAtGraphReadout (juce::Point<float> position)
{
    const auto r = GraphOverlays::readout (makeGraphContext ({}));
    const bool onNote = r.notePart.contains (position);

    if (r.text.isEmpty() || ! (onNote || r.gainPart.contains (position)))
        return false;

    const auto band = shownBand();
    const auto part = (onNote ? r.notePart : r.gainPart).getSmallestIntegerContainer();

    if (onNote)
    {
        // A frequency or a note: the band and its settings move there, as a sideways drag would.
        openValueField (part, ValueParser::Kind::Frequency, ValueParser::noteName (band),
                        [this, band] (const ValueParser::Result& v)
                        {
                            const auto reached = moveBand (band, (int) v.value);
                            bandEdited (reached);
                            return ValueParser::noteName (reached);
                        });
        return true;
    }

    openValueField (part, ValueParser::Kind::Gain, juce::String (params.bandValue (ParamIDs::BandGain, band), 1) + " dB",
                    [this, band] (const ValueParser::Result& v)
                    {
                        params.setOnce (params.band (ParamIDs::BandGain, band), (float) v.value);
                        bandEdited (band);
                        return juce::String (params.bandValue (ParamIDs::BandGain, band), 1) + " dB";
                    });
    return true;
}

void LucentWeaverEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    // Over the floating band panel the pointer is not on the graph, though the panel lies on it.
    const auto overGraph = event.eventComponent == this
                        && ! (overlayMode && velaBandPanel->isVisible() && velaBandPanel->getBounds().contains (e.getPosition()));

    // A marker names its note under the pointer.
    if (event.eventComponent == this && processor.inputTap.isFinding())
    {
        const auto marker = overGraph ? resonanceMarkers.bandAt (graphArea, e.position) : -1;
        if (marker != resonanceMarkers.getHovered())
        {
            resonanceMarkers.setHovered (marker);
            repaint (graphArea.getSmallestIntegerContainer());
        }
    }

    // The readout takes typing: it says so under the pointer.
    if (event.eventComponent == this)
    {
        const auto overReadout = overGraph && GraphOverlays::readout (makeGraphContext ({})).box.contains (e.position);
        setMouseCursor (overReadout ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::NormalCursor);
    }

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
