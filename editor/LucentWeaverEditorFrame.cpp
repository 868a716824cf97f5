// The editor's clocks: the 33 ms poll of the parameters, and the per-frame driver that the
// vertical blank (or the watchdog, when blanks stop) calls.

#include "editor/LucentWeaverEditor.h"

#include "editor/GLDriver.h"

#include "editor/SwapInterval.h"
#include "editor/panels/BandPanels.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

int LucentWeaverEditor::shownBand() const
{
    return dragBand() >= 0 ? dragBand() : params.selectedBand();
}

void LucentWeaverEditor::updateMixReadout()
{
    // The knob shows what the parameter holds (automation, presets, undo), except under the hand.
    if (! mixDragging)
        if (const auto* param = params.global (ParamIDs::mix))
            if (const auto held = params.real (param, 1.0f); std::abs (held - mixKnob.slider.getValue()) > 1.0e-6)
                mixKnob.slider.setValue (held, juce::dontSendNotification);

    if (const auto* active = params.global (ParamIDs::active))
        if (const bool on = params.real (active, 1.0f) > 0.5f; on != activeToggle.getToggleState())
            activeToggle.setToggleState (on, juce::dontSendNotification);

    const auto mix = (float) mixKnob.slider.getValue();

    if (mix == shownMix)
        return;

    shownMix = mix;
    mixKnob.value.setText (juce::String (juce::roundToInt (mix * 100.0f)) + "%", juce::dontSendNotification);
}

void LucentWeaverEditor::followParametersIntoDisplayEngine()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The tutorial's shapes are not in the parameters: following them now would wipe the shapes.
    if (guidance->isDemoActive())
        return;

    const auto sr = processor.getCurrentSampleRate();

    const auto prepared = params.prepareDisplay (sr > 0.0 ? sr : 44100.0);
    if (prepared)
    {
        graph.responseCache.valid = false;
        ++displayPrepares;
    }

    // Host automation and state loads: whatever moved since the last tick. Nothing moved (the
    // band parameters' count and the globals as they were): nothing to read.
    const auto moves = processor.bandSettingsMoves.load (std::memory_order_acquire);
    const auto globals = params.globals();
    if (moves == followedMoves && globals == followedGlobals && ! prepared)
        return;

    followedMoves = moves;
    followedGlobals = globals;
    params.followAll();
}

void LucentWeaverEditor::timerCallback()
{
    knobRow->follow (dragBand() >= 0);
    updateMixReadout();
    character->follow();
    updateHistoryButtons();
    followParametersIntoDisplayEngine();
    matchCard->poll();
    followFindings();
}

void LucentWeaverEditor::setUpGLContextOnce()
{
    if (glContext == nullptr || ! glContext->isAttached() || vsyncSwitchDone)
        return;

    vsyncSwitchDone = true;

    // Only the driver knows whether it is a software rasteriser, once its context exists (and
    // the work posted here runs once it does). WRENEQ_GL keeps OpenGL whatever the driver.
    if (std::getenv ("WRENEQ_GL") == nullptr)
        glContext->executeOnGLThread ([safe = juce::Component::SafePointer<LucentWeaverEditor> (this)] (juce::OpenGLContext&)
        {
            const auto* text = reinterpret_cast<const char*> (juce::gl::glGetString (juce::gl::GL_RENDERER));
            const juce::String renderer (text != nullptr ? text : "");

            if (GLDriver::isSoftwareRasteriser (renderer))
                juce::MessageManager::callAsync ([safe, renderer]
                {
                    if (safe != nullptr)
                        safe->paintInSoftware (renderer);
                });
        }, false);

    const auto* keep = std::getenv ("WREN_GL_VSYNC");

    if (keep == nullptr || std::strcmp (keep, "1") != 0)
        // Posted, never waited for: the GL thread paints while holding the message-thread lock.
        glContext->executeOnGLThread ([] (juce::OpenGLContext&) { SwapInterval::switchOffForCurrentContext(); }, false);

    glContext->triggerRepaint();
}

void LucentWeaverEditor::driveDisplayFrame()
{
    JUCE_ASSERT_MESSAGE_THREAD
    setUpGLContextOnce();

    DisplayFrameDriver::Inputs in;
    // Only a spectrum that would be drawn visibly elsewhere is news; silence on the floor is not.
    if (processor.analyzer.update())
        in.spectrumMoved = graph.spectrum.compareWithDrawn (graphArea, processor.analyzer.getSpectrumDb(),
                                                            processor.analyzer.getSampleRate()).moved;
    in.spectrumOnFloor = graph.spectrum.getLastChange().onFloor;
    in.nowMs = nowMs();
    in.graphWidth = graphArea.getWidth();
    in.dragBand = dragBand();
    in.dragOriginBand = interaction.drag.getDragOriginBand();
    in.listDragging = bandListView->isDragging();
    in.stripDragging = bandStripView->isDragging();
    in.ribbonLevel = graph.ribbon.getLevel();
    in.curveAnimating = graph.curve.isAnimating();
    in.hoveredBand = interaction.drag.getHoveredBand();
    in.shownBand = shownBand();

    if (frameDriver.frame (in))
        repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::refreshAfterSoundChange()
{
    followParametersIntoDisplayEngine();
    knobRow->follow (false);
    updateMixReadout();
    character->follow();
    updateStripVisibility();   // refreshes the band panel that is showing
    graph.responseCache.valid = false;
    graph.invalidateImages();
    presets->bar().repaint();
    repaint();
}
