/*
 * Connects the editor's graph to the processor. It starts and stops the display frames and builds
 * the paint context that each paint reads. It keeps the display engine following the host, and
 * passes pointer events and band selection, edits and moves to the drag controller, the type menu
 * and the parameter writer. Each vertical blank counts a frame and calls driveDisplayFrame, which
 * gathers spectrum, drag and animation state for the frame driver; the frame driver decides
 * whether the plot repaints. makeContext is the one place state is gathered for painting, and the
 * readout hit tests build one too. Entry points assert the message thread, or its lock when
 * painting.
 */
#include "editor/graph/GraphView.h"

#include "editor/EditorProperties.h"
#include "editor/graph/BandMove.h"
#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/GraphOverlays.h"
#include "editor/typing/ValueTyping.h"
#include "engine/FrequencyTable.h"
#include "plugin/LucentWeaverProcessor.h"
#include "plugin/match/MatchSession.h"
#include "style/WeaverLookAndFeel.h"

namespace
{
// An unwired source reads false.
bool isTrue (const std::function<bool()>& source)
{
    // An empty std::function tests false, so an unwired source is never called.
    return source && source();
}
} // namespace

// The range comes from the saved state here. The watchdog gets the clock and this view as its
// Frames, so it can drive frames itself when blanks stop.
GraphView::GraphView (LucentWeaverProcessor& p, EditorClock& c, juce::Component& e, const WeaverLookAndFeel& lnf,
                      StripSlots& slots, ValueTyping& t)
    : processor (p), params (p.settings), clock (c), editor (e), lookAndFeel (lnf), stripSlots (slots), typing (t),
      graphRangeDb (EditorProperties::readGraphRange (p.apvts.state)), watchdog (c, *this)
{
    // The menu's choice returns through applyRange with persist set.
    range.onClick = [this] { showRangeMenu(); };
}

GraphView::~GraphView()
{
    // Drops the blank attachment and stops the watchdog first, so no frame callback can reach a
    // view whose members are going away.
    stopFrames();
}

void GraphView::startFrames (int watchdogMs)
{
    // Making a new attachment releases any earlier one, so a second call still leaves a single
    // blank callback. Each blank bumps the counter that framesSoFar reports.
    vblank = std::make_unique<juce::VBlankAttachment> (&editor, [this]
    {
        ++frameCounter;
        driveDisplayFrame();
    });
    watchdog.startTimer (watchdogMs);
}

void GraphView::stopFrames()
{
    vblank.reset();
    watchdog.stopTimer();
}

void GraphView::repaintPlot (int margin)
{
    // The float plot is rounded outwards to whole pixels before the margin is added, so fractional
    // edges are still covered. applyRange asks for 4 extra pixels.
    editor.repaint (plotArea.getSmallestIntegerContainer().expanded (margin));
}

void GraphView::applyRange (float rangeDb, bool persist)
{
    // The button, the stored property and later paints all use the validated value, not rangeDb as
    // passed.
    graphRangeDb = GraphGeometry::validRange (rangeDb);
    range.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String ((int) graphRangeDb) + " dB");

    // Kept with the editor's other properties; a view setting, so the host's undo never sees it.
    if (persist)
        EditorProperties::write (processor.apvts.state, StateProperties::graphRange, (double) graphRangeDb);

    // Lets the editor redraw its cached plates for the new range, when wired.
    if (sources.rangeChanged)
        sources.rangeChanged();
    repaintPlot (4);
}

void GraphView::showRangeMenu()
{
    juce::PopupMenu menu;
    // Each item's id is the range in whole dB, so a chosen id converts straight back to a range,
    // and the current range is ticked. A popup menu reports 0 for a dismissal without a choice, so
    // ids must stay nonzero.
    for (const auto r : GraphGeometry::kRangeChoicesDb)
        menu.addItem ((int) r, juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String ((int) r) + " dB", true,
                      r == graphRangeDb);

    // The callback runs later. It acts only if the editor component still exists and a real item
    // was picked.
    juce::Component::SafePointer<juce::Component> safe (&editor);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&range), [this, safe] (int id)
    {
        if (safe != nullptr && id > 0)
            applyRange ((float) id, true);
    });
}

//==============================================================================
void GraphView::paintGraph (juce::Graphics& g, juce::Rectangle<int> block)
{
    // The display engine is the message thread's: with OpenGL this runs on the GL thread, which
    // then holds the message-thread lock.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto context = makeContext (block);
    // The context is gathered under the lock, and the layers read only it.
    graph.paint (g, context);
}

GraphPaintContext GraphView::makeContext (juce::Rectangle<int> block) const
{
    // Called by paints with the real block, and by the readout hit tests with an empty one. The
    // boxes they test therefore come from the same state as the painted readout.
    GraphPaintContext c;
    c.block = block;
    // The layout's rectangle: the one hit tests use as well.
    c.area = plotArea;
    c.rangeDb = graphRangeDb;
    c.nowMs = clock.nowMs();
    c.accent = lookAndFeel.accent;
    c.engine = &params.display();
    c.analyzer = &processor.analyzer;

    // One gain per band, read fresh from the parameters on every call.
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        c.bandGains[(size_t) b] = params.bandValue (ParamIDs::BandGain, b);

    // The strip slots are copied by value. The vacated and glow arrays below are pointers into the
    // drag controller and frame driver, and are valid only while those live.
    c.stripSlotBands = stripSlots;
    c.vacatedBands = &interaction.drag.getVacatedBands();
    c.bandGlow = &frameDriver.getBandGlow();
    c.glowAnimating = frameDriver.isGlowAnimating();
    c.focusedBand = shownBand();
    c.dragBand = dragBand();
    c.qDrag = interaction.drag.isQDrag();
    c.dragOriginBand = interaction.drag.getDragOriginBand();
    c.hoveredBand = interaction.drag.getHoveredBand();
    // Counts as interacting during a graph drag or either band panel drag.
    c.interacting = dragBand() >= 0 || isTrue (sources.listDragging) || isTrue (sources.stripDragging);
    c.glAttached = isTrue (sources.glAttached);
    // An unwired scale reads as 1.
    c.guiScale = sources.guiScale ? sources.guiScale() : 1.0f;
    c.isolate = processor.isolateRequested.load();
    c.qKnobDragging = isTrue (sources.qKnobDragging);
    c.spectrumIdle = frameDriver.isSpectrumIdle();
    c.spectrumFrameCounter = frameDriver.getSpectrumFrameCounter();
    c.resonances = sources.resonances ? sources.resonances() : nullptr;
    // Each spectrum and the fitted curve are passed only when the session holds them; otherwise
    // that pointer stays null.
    if (const auto* match = sources.match ? sources.match() : nullptr)
    {
        c.match.reference = match->reference().has_value() ? &match->reference()->db : nullptr;
        c.match.track = match->track().has_value() ? &match->track()->db : nullptr;
        c.match.curve = match->fit().has_value() ? &match->fit()->curve : nullptr;
    }
    return c;
}

void GraphView::showBandMoveRibbon (int from, int to, double elapsedMs)
{
    // The fade start is set back by elapsedMs, so a move that happened earlier resumes part way
    // through its fade. For example, at 1000 ms with 150 ms elapsed, the fade starts from 850 ms.
    graph.ribbon.startFade (from, to, clock.nowMs() - elapsedMs);
    repaintPlot();
}

//==============================================================================
void GraphView::followParameters()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The tutorial's shapes are not in the parameters: following them now would wipe the shapes.
    if (isTrue (sources.demoActive))
        return;

    const auto sr = processor.getCurrentSampleRate();

    // A sample rate of zero or less falls back to 44100 Hz. A prepare that changed something
    // invalidates the cached response, counts toward displayPrepares, and forces the follow below
    // even if nothing else moved.
    const auto prepared = params.prepareDisplay (sr > 0.0 ? sr : 44100.0);
    if (prepared)
    {
        graph.responseCache.valid = false;
        ++prepares;
    }

    // Host automation and state loads: whatever moved since the last tick. Nothing moved (the
    // band parameters' count and the globals as they were): nothing to read.
    const auto moves = processor.bandSettingsMoves.load (std::memory_order_acquire);
    const auto globals = params.globals();
    if (moves == followedMoves && globals == followedGlobals && ! prepared)
        return;

    // The counts are recorded before following, so the next tick compares against what this one
    // read.
    followedMoves = moves;
    followedGlobals = globals;
    params.followAll();
}

// Runs on each vertical blank and from the watchdog; beforeFrame comes before anything else is
// read.
void GraphView::driveDisplayFrame()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (sources.beforeFrame)
        sources.beforeFrame();

    DisplayFrameDriver::Inputs in;
    // Only a spectrum that would be drawn visibly elsewhere is news; silence on the floor is not.
    if (processor.analyzer.update())
        in.spectrumMoved = graph.spectrum.compareWithDrawn (plotArea, processor.analyzer.getSpectrumDb(),
                                                            processor.analyzer.getSampleRate()).moved;
    // onFloor comes from the last comparison, so it is still set on frames where the analyzer had
    // nothing new.
    in.spectrumOnFloor = graph.spectrum.getLastChange().onFloor;
    in.nowMs = clock.nowMs();
    in.graphWidth = plotArea.getWidth();
    in.dragBand = dragBand();
    in.dragOriginBand = interaction.drag.getDragOriginBand();
    in.listDragging = isTrue (sources.listDragging);
    in.stripDragging = isTrue (sources.stripDragging);
    in.ribbonLevel = graph.ribbon.getLevel();
    in.curveAnimating = graph.curve.isAnimating();
    in.hoveredBand = interaction.drag.getHoveredBand();
    in.shownBand = shownBand();

    // The frame driver weighs these inputs, and the plot is repainted only when it says a frame is
    // due.
    if (frameDriver.frame (in))
        repaintPlot();
}

//==============================================================================
int GraphView::shownBand() const
{
    return dragBand() >= 0 ? dragBand() : params.selectedBand();
}

GraphDragController::Context GraphView::dragContext()
{
    // Built fresh for each pointer event, carrying the current time and range.
    return { params, stripSlots, graph, frameDriver.bandGlowForMoves(), plotArea, clock.nowMs(), graphRangeDb };
}

bool GraphView::pointerDown (const juce::MouseEvent& e)
{
    // A press off every band returns false and is left to the caller. A popup-menu press opens the
    // type menu and a left press starts a drag; a press with any other button on a band is still
    // consumed.
    const auto band = GraphDragRules::hitBand (plotArea, e.position);

    if (band < 0)
        return false;

    if (e.mods.isPopupMenu())
    {
        showTypeMenu (band);
        return true;
    }

    if (e.mods.isLeftButtonDown())
    {
        auto context = dragContext();
        interaction.drag.pointerDown (context, band, e.position);
    }
    return true;
}

bool GraphView::typeAtReadout (juce::Point<float> position)
{
    const auto r = GraphOverlays::readout (makeContext ({}));
    const bool onNote = r.notePart.contains (position);

    // With no readout text, or a press outside both the note and gain parts, the press is left to
    // the caller.
    if (r.text.isEmpty() || ! (onNote || r.gainPart.contains (position)))
        return false;

    const auto band = shownBand();
    const auto part = (onNote ? r.notePart : r.gainPart).getSmallestIntegerContainer();

    if (onNote)
    {
        // A frequency or a note: the band and its settings move there, as a sideways drag would.
        typing.openAt (part, ValueParser::Kind::Frequency, juce::String (FrequencyTable::bandName (band)),
                       [this, band] (const ValueParser::Result& v)
                       {
                           // The integer part of the typed value is the target band. moveBand
                           // returns where the band actually landed, which can differ from the
                           // request, and the field shows that band's name.
                           const auto reached = moveBand (band, (int) v.value);
                           bandEdited (reached);
                           return juce::String (FrequencyTable::bandName (reached));
                       });
        return true;
    }

    typing.openAt (part, ValueParser::Kind::Gain, juce::String (params.bandValue (ParamIDs::BandGain, band), 1) + " dB",
                   [this, band] (const ValueParser::Result& v)
                   {
                       // Writes the gain once, then shows the value read back from the parameter
                       // rather than the one typed.
                       params.setOnce (params.band (ParamIDs::BandGain, band), (float) v.value);
                       bandEdited (band);
                       return juce::String (params.bandValue (ParamIDs::BandGain, band), 1) + " dB";
                   });
    return true;
}

void GraphView::pointerMove (juce::Point<float> position, bool onEditor, bool overPlot)
{
    // The readout takes typing: it says so under the pointer.
    if (onEditor)
    {
        // The readout box comes from a fresh context on each move. The cursor is only touched
        // while the pointer is on the editor itself, so a child's cursor is left alone.
        const auto overReadout = overPlot && GraphOverlays::readout (makeContext ({})).box.contains (position);
        editor.setMouseCursor (overReadout ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::NormalCursor);
    }

    // The controller reports whether hover state changed; only then does the area 24 pixels beyond
    // the plot repaint.
    if (interaction.drag.pointerMove (plotArea, position, overPlot))
        editor.repaint (plotArea.expanded (24.0f).getSmallestIntegerContainer());
}

void GraphView::pointerLeft()
{
    if (interaction.drag.pointerLeft())
        editor.repaint (plotArea.expanded (24.0f).getSmallestIntegerContainer());
}

void GraphView::pointerDrag (juce::Point<float> position)
{
    auto context = dragContext();
    interaction.drag.pointerDrag (context, position);
    // Rather than repainting here, the drag step asks the frame driver, so the next display frame
    // draws it.
    frameDriver.requestGraphRepaint();
}

void GraphView::pointerUp()
{
    auto context = dragContext();
    interaction.drag.pointerUp (context);
}

void GraphView::pointerDoubleClick (juce::Point<float> position)
{
    const auto band = GraphDragRules::hitBand (plotArea, position);

    if (band < 0)
        return;

    // A double-click on a band resets it to flat; a double-click anywhere else does nothing.
    GraphDragController::resetToFlat (params, band);
    repaintPlot();
}

void GraphView::showTypeMenu (int band)
{
    interaction.typeMenu.show ({ editor, params, lookAndFeel, plotArea, band, graphRangeDb });
}

void GraphView::abandonInteraction()
{
    interaction.drag.abandon();
    // A type menu left open would act on a band nobody sees any more.
    interaction.typeMenu.close();
}

//==============================================================================
void GraphView::selectBand (int band)
{
    // Selection is a global parameter written once. shownBand reads it back unless a drag is under
    // way.
    params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
    repaintPlot();
}

int GraphView::selectedBand() const
{
    return shownBand();
}

void GraphView::bandEdited (int)
{
    // The response cache follows each band's snapshot sequence, so an edited or moved band is
    // picked up on the next frame; clearing the whole cache on every drag step would recompute
    // all 121 bands per frame instead of one.
    repaintPlot();
}

int GraphView::moveBand (int from, int to)
{
    // moveBandSettings returns the band reached, which equals from when nothing moved. Only a real
    // move changes the selection and snaps the curve.
    const auto reached = BandMove::moveBandSettings (params, stripSlots, from, to);

    if (reached != from)
    {
        params.setOnce (params.global (ParamIDs::selectedBand), (float) reached);
        graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across
    }

    repaintPlot();
    return reached;
}

void GraphView::bandCarried()
{
    graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across
    repaintPlot();
}

void GraphView::shapesChanged()
{
    // Unlike bandEdited, this drops the whole response cache, because the shapes changed outside
    // the band parameters.
    graph.responseCache.valid = false;
    repaintPlot();
}
