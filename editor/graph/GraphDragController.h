#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

#include "editor/graph/StripSlots.h"
#include "engine/BandLimits.h"

class SettingsWriter;
class EQGraph;

// Shaping bands with the pointer on the graph: hover, press, vertical drags of gain or Q, the
// pull at the edges that turns a flat band into a cut or a shelf, sideways moves over free bands,
// and the release. Every parameter write of a drag joins one change gesture per parameter that
// stays open until the release (or until the editor ends the held gestures), so a host sees one
// begin/end pair per parameter per drag. The writer brings the display engine in step with every
// write at once, so the curve keeps up with the pointer. Message thread only.
class GraphDragController
{
public:
    static constexpr int kNumBands = BandLimits::kNumBands;

    // What one event may read and write; gathered by the graph view for each event.
    struct Context
    {
        SettingsWriter& params;
        StripSlots& stripSlots;
        EQGraph& graph;
        std::array<float, kNumBands>& glow;
        juce::Rectangle<float> area;                   // the plot, as painted
        double nowMs = 0.0;
        float rangeDb = 12.0f;                         // the plot's range each way
    };

    // The pointer moved; `overGraph` is false when it is over something else (a child, a panel).
    // True when a hover was cleared and the graph's surroundings should repaint.
    bool pointerMove (juce::Rectangle<float> area, juce::Point<float>, bool overGraph);
    // The pointer left the editor; true when a hover was cleared.
    bool pointerLeft() noexcept;

    // A left press on a band starts a drag; its selection gesture stays open for the whole drag.
    void pointerDown (Context&, int band, juce::Point<float>);
    void pointerDrag (Context&, juce::Point<float>);
    void pointerUp (Context&);
    // The editor left its window or closes: the drag is forgotten (its gestures are ended by the
    // caller, which holds them).
    void abandon() noexcept;

    // A double-click: the band goes back to a flat Bell and is selected; Q and slope stay.
    static void resetToFlat (SettingsWriter&, int band);

    int getDragBand() const noexcept { return dragBand; }
    int getDragOriginBand() const noexcept { return dragOriginBand; }
    int getHoveredBand() const noexcept { return hoveredBand; }
    bool isQDrag() const noexcept { return dragBand >= 0 && qDragMode; }
    const std::array<bool, kNumBands>& getVacatedBands() const noexcept { return vacatedBands; }

private:
    void convertShape (Context&, float y);
    float gainFor (Context&, float y);
    void moveBand (Context&, int to, juce::Point<float>);
    std::array<bool, kNumBands> freeBands (const Context&) const;

    int dragBand = -1;
    int dragOriginBand = -1;
    int hoveredBand = -1;
    std::array<bool, kNumBands> vacatedBands {};
    bool qDragMode = false;
    float dragStartY = 0.0f;
    float dragStartGain = 0.0f;
    float dragStartQ = 0.0f;
    float dragGain = 0.0f;
    float nodeStartY = 0.0f;
    float gainScale = 1.0f;       // drawn height of the band at its centre per dB of gain
    int referenceGeneration = 0;  // the response cache must be this new to solve against it
    int stepGeneration = 0;       // the cache generation that will show the last written gain
};
