// The editor's clocks: the 33 ms poll of the parameters, and the per-frame driver that the
// vertical blank (or the watchdog, when blanks stop) calls.

#include "editor/LucentWeaverEditor.h"

#include "editor/SwapInterval.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/panels/BandPanels.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

int LucentWeaverEditor::shownBand() const
{
    return dragBand() >= 0 ? dragBand() : params.selectedBand();
}

void LucentWeaverEditor::updateVisualBandReadout()
{
    if (dragBand() > 120)
        return;

    const auto b = shownBand();
    selectKnob.slider.setValue (b, juce::dontSendNotification);
    lastSelectedBand = b;
    selectKnob.value.setText (GraphGeometry::roundedFreqString (WeaverEngine::getBandTable()[(size_t) b].frequency) + " Hz",
                              juce::dontSendNotification);
}

void LucentWeaverEditor::syncKnobsToSelectedBand()
{
    if (dragBand() > 120)
        return;

    const auto b = shownBand();

    // A knob within a hair of its parameter is left alone, so a knob being turned is not fought.
    auto follow = [] (juce::Slider& s, float value, double tolerance)
    {
        if (std::abs (s.getValue() - value) > tolerance)
            s.setValue (value, juce::dontSendNotification);
    };

    follow (gainKnob.slider, params.bandValue (ParamIDs::BandGain, b), 0.05);
    follow (slopeKnob.slider, params.bandValue (ParamIDs::BandSlope, b), 0.02);
    follow (qKnob.slider, params.bandValue (ParamIDs::BandQ, b), 0.0005);
}

void LucentWeaverEditor::updateReadouts()
{
    const auto b = shownBand();
    const auto gain = (float) gainKnob.slider.getValue();
    const auto slope = params.bandValue (ParamIDs::BandSlope, b);
    const auto q = params.bandValue (ParamIDs::BandQ, b);
    const auto mix = (float) mixKnob.slider.getValue();
    auto& c = readoutCache;

    if (c.band == b && c.gain == gain && c.slope == slope && c.q == q && c.mix == mix)
        return;

    c = { b, gain, slope, q, mix };
    gainKnob.value.setText (juce::String (gain, 1) + " dB", juce::dontSendNotification);
    slopeKnob.value.setText (juce::String (juce::roundToInt (BandLimits::slopeDbPerOctave (slope))) + " dB/o", juce::dontSendNotification);
    qKnob.value.setText (juce::String (q, 1), juce::dontSendNotification);
    mixKnob.value.setText (juce::String (juce::roundToInt (mix * 100.0f)) + "%", juce::dontSendNotification);
}

void LucentWeaverEditor::followParametersIntoDisplayEngine()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The tutorial's shapes are not in the parameters: following them now would wipe the shapes.
    if (guidance.tutorialDemoActive)
        return;

    const auto sr = processor.getCurrentSampleRate();

    if (params.prepareDisplay (sr > 0.0 ? sr : 44100.0))
    {
        graph.responseCache.valid = false;
        ++displayPrepares;
    }

    // Host automation and state loads: whatever moved since the last tick.
    params.followAll();
}

void LucentWeaverEditor::timerCallback()
{
    if (dragBand() < 0)
        syncKnobsToSelectedBand();

    updateVisualBandReadout();
    updateReadouts();
    followParametersIntoDisplayEngine();

    const auto tick = timerTicks++;

    if ((tick & 1) != 0 && dragBand() < 0 && ! bandListView->isDragging() && ! bandStripView->isDragging())
    {
        const auto b = getLocalBounds();
        repaint (b.getX() + 48, b.getY(), juce::jmax (0, b.getWidth() - 96), 53);
    }
}

void LucentWeaverEditor::switchOffVsyncOnce()
{
    if (glContext == nullptr || ! glContext->isAttached() || vsyncSwitchDone)
        return;

    vsyncSwitchDone = true;
    const auto* keep = std::getenv ("WREN_GL_VSYNC");

    if (keep != nullptr && std::strcmp (keep, "1") == 0)
        return;

    // Posted, never waited for: the GL thread paints while holding the message-thread lock.
    glContext->executeOnGLThread ([] (juce::OpenGLContext&) { SwapInterval::switchOffForCurrentContext(); }, false);
    glContext->triggerRepaint();
}

void LucentWeaverEditor::driveDisplayFrame()
{
    JUCE_ASSERT_MESSAGE_THREAD
    switchOffVsyncOnce();

    DisplayFrameDriver::Inputs in;
    in.analyzerChanged = processor.analyzer.update();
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
