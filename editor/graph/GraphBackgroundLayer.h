#pragma once

#include "editor/graph/GraphPaintContext.h"

// The graph's plates and grid: one image, redrawn only when its size, the accent or the range
// changes, so an idle frame blits it. (The labels are drawn over the curve, by GraphOverlays.)
class GraphBackgroundLayer
{
public:
    void paint (juce::Graphics&, const GraphPaintContext&);
    void invalidate() noexcept { valid = false; }
    void release() { image = {}; valid = false; }

    int getRenderCount() const noexcept { return renders; }

    // Where the inner plate covers every pixel of a graph block (clear of its rounded corners):
    // a frame clipped to it sees only the plate's colour and the grid.
    static juce::Rectangle<int> opaqueInterior (juce::Rectangle<int> block) noexcept
    {
        return block.reduced (kInnerInsetX + kInnerCorner, kInnerInsetY + kInnerCorner);
    }

    // The frequencies of the grid lines and their labels (empty: a line without a label).
    struct GridLine
    {
        double hz;
        const char* label;
    };
    static const std::array<GridLine, 13>& gridLines();

private:
    static constexpr int kInnerInsetX = 13, kInnerInsetY = 7, kInnerCorner = 5;

    void render (const GraphPaintContext&);
    // The faint frequency and level lines over the inner plate.
    static void paintGrid (juce::Graphics&, const GraphPaintContext&);

    juce::Image image;
    bool valid = false;
    juce::Colour keyAccent;
    float keyRange = 0.0f;
    int renders = 0;
};
