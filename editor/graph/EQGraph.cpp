/*
 * Paints the graph's layers back to front from one shared context. The response cache is refreshed
 * just before the curve layer reads it.
 */
#include "editor/graph/EQGraph.h"

#include "editor/graph/GraphOverlays.h"
#include "editor/graph/ResonanceMarkers.h"

void EQGraph::invalidateImages() noexcept
{
    background.invalidate();
    curve.invalidate();
}

void EQGraph::releaseImages()
{
    background.release();
    spectrum.release();
    curve.release();
    nodes.releaseSprites();
}

void EQGraph::paint (juce::Graphics& g, GraphPaintContext& c)
{
    // The scale is set first because the layers size their cached images from it.
    c.scale = GraphPaint::physicalScale (g);
    background.paint (g, c);

    // The plates and grid still show when there is no plot area or no engine.
    if (c.area.isEmpty() || c.engine == nullptr)
        return;

    spectrum.paint (g, c);
    responseCache.refresh (c.area.getWidth(), { *c.engine, c.dragBand, c.vacatedBands });
    curve.paint (g, c, responseCache);
    GraphOverlays::paintBandwidthHighlight (g, c);
    GraphOverlays::paintMatchPreview (g, c);

    // The ribbon and nodes follow the y of the curve as drawn, read through the curve layer.
    const auto curveY = [this] (float x, float fallback) { return curve.curveYAt (x, fallback); };
    ribbon.paint (g, c, curveY);
    GraphOverlays::paintFrequencyLabels (g, c);
    GraphOverlays::paintLevelLabels (g, c);
    nodes.paint (g, c, curveY);
    GraphOverlays::paintReadout (g, c);
    if (c.resonances != nullptr)
        c.resonances->paint (g, c.area, c.accent);
    GraphOverlays::paintFades (g, c);
}
