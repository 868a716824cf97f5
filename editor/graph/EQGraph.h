#pragma once

#include "editor/graph/BandMoveRibbon.h"
#include "editor/graph/BandNodes.h"
#include "editor/graph/BandResponseCache.h"
#include "editor/graph/GraphBackgroundLayer.h"
#include "editor/graph/ResponseCurveLayer.h"
#include "editor/graph/SpectrumLayer.h"

// The response graph: its layers, caches and the response cache, painted back to front. The
// graph view (GraphView) owns one and hands it a fresh context on every paint.
class EQGraph
{
public:
    void paint (juce::Graphics&, GraphPaintContext&);

    // Size, scale or window changes: every cached image is redrawn on the next paint.
    void invalidateImages() noexcept;
    // Taken off screen: the images are let go.
    void releaseImages();

    // y of the drawn curve at x, or the fallback when no curve was drawn yet.
    float curveYAt (float x, float fallback) const noexcept { return curve.curveYAt (x, fallback); }

    BandResponseCache responseCache;
    GraphBackgroundLayer background;
    SpectrumLayer spectrum;
    ResponseCurveLayer curve;
    BandNodes nodes;
    BandMoveRibbon ribbon;
};
