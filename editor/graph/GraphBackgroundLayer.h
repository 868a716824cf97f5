#pragma once

#include "editor/graph/GraphPaintContext.h"

// The graph's plates, grid and frequency labels: one image, redrawn only when its size or the
// accent changes, so an idle frame blits it.
class GraphBackgroundLayer
{
public:
    void paint (juce::Graphics&, const GraphPaintContext&);
    void invalidate() noexcept { valid = false; }
    void release() { image = {}; valid = false; }

    int getRenderCount() const noexcept { return renders; }

    // The frequencies of the grid lines and their labels (empty: a line without a label).
    struct GridLine
    {
        double hz;
        const char* label;
    };
    static const std::array<GridLine, 13>& gridLines();

private:
    void render (const GraphPaintContext&);

    juce::Image image;
    bool valid = false;
    juce::Colour keyAccent;
    int renders = 0;
};
