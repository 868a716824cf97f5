// Painting forwarders: the background painter draws around the children, the cards go over them.

#include "editor/LucentWeaverEditor.h"

#include "editor/panels/BandPanels.h"
#include "plugin/LucentWeaverProcessor.h"

// Gives the background painter the bounds, the overlay flag and the active toggle's bounds. The
// painter calls back into paintEQGraph with the block it reserves, so the graph is drawn within
// the background pass.
void LucentWeaverEditor::paint (juce::Graphics& g)
{
    const EditorBackgroundContext context { getLocalBounds(), getHeight(), overlayMode, activeToggle.getBounds(), lookAndFeel };
    background.paint (g, context, [this] (juce::Graphics& gg, juce::Rectangle<int> block) { paintEQGraph (gg, block); });
}

void LucentWeaverEditor::paintEQGraph (juce::Graphics& g, juce::Rectangle<int> block)
{
    // The display engine is the message thread's: with OpenGL this runs on the GL thread, which
    // then holds the message-thread lock.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto context = makeGraphContext (block);
    graph.paint (g, context);
}

// Snapshots what the graph painter reads for one frame. The band state, glow, drag, marker and
// match data are passed as pointers into the editor's and processor's objects, not as copies.
GraphPaintContext LucentWeaverEditor::makeGraphContext (juce::Rectangle<int> block) const
{
    GraphPaintContext c;
    c.block = block;
    // The layout's rectangle: the one hit tests use as well.
    c.area = graphArea;
    c.rangeDb = graphRangeDb;
    c.nowMs = nowMs();
    c.accent = lookAndFeel.accent;
    c.engine = &params.display();
    c.analyzer = &processor.analyzer;

    // One gain per band, read by band index.
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        c.bandGains[(size_t) b] = params.bandValue (ParamIDs::BandGain, b);

    c.stripSlotBands = stripSlotBands;
    c.vacatedBands = &interaction.drag.getVacatedBands();
    c.bandGlow = &frameDriver.getBandGlow();
    c.glowAnimating = frameDriver.isGlowAnimating();
    c.focusedBand = shownBand();
    c.dragBand = dragBand();
    c.qDrag = interaction.drag.isQDrag();
    c.dragOriginBand = interaction.drag.getDragOriginBand();
    c.hoveredBand = interaction.drag.getHoveredBand();
    c.interacting = dragBand() >= 0 || bandListView->isDragging() || bandStripView->isDragging();
    c.glAttached = glAttached;
    c.guiScale = guiScaleFactor;
    c.isolate = processor.isolateRequested.load();
    c.qKnobDragging = knobRow->isQDragging();
    c.spectrumIdle = frameDriver.isSpectrumIdle();
    c.spectrumFrameCounter = frameDriver.getSpectrumFrameCounter();
    // The resonance markers are attached only when there are some or a search is running;
    // otherwise the field is left unset.
    if (! resonanceMarkers.isEmpty() || processor.inputTap.isFinding())
        c.resonances = &resonanceMarkers;
    // The match curves are attached only when a session exists. Each of reference, track and fit
    // may be absent, and is then passed as null.
    if (const auto* match = matchCard != nullptr ? matchCard->getSession() : nullptr)
    {
        c.match.reference = match->reference().has_value() ? &match->reference()->db : nullptr;
        c.match.track = match->track().has_value() ? &match->track()->db : nullptr;
        c.match.curve = match->fit().has_value() ? &match->fit()->curve : nullptr;
    }
    return c;
}

// elapsedMs moves the fade's start into the past, so a ribbon shown late picks up mid-fade. For
// example, now at 1000 ms with 200 elapsed starts it at 800.
void LucentWeaverEditor::showBandMoveRibbon (int from, int to, double elapsedMs)
{
    graph.ribbon.startFade (from, to, nowMs() - elapsedMs);
    repaint (graphArea.getSmallestIntegerContainer());
}

// Painted after the children, so the cards cover every control.
void LucentWeaverEditor::paintOverChildren (juce::Graphics& g)
{
    cards.paintCards (g, getLocalBounds(), lookAndFeel);
}
