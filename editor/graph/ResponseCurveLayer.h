#pragma once

#include "editor/graph/BandFillLayer.h"
#include "editor/graph/BandResponseCache.h"
#include "editor/graph/GraphPaintContext.h"

#include <vector>

// The composite response curve with its fill, the faint per-band fills and the strokes. The curve
// eases towards the cache's values (50 ms); it is cached as one image keyed on everything that
// changes its look, and drawn live while dragging.
class ResponseCurveLayer
{
public:
    static constexpr float kCurveStep = 2.0f;

    void paint (juce::Graphics&, const GraphPaintContext&, const BandResponseCache&);
    void invalidate() noexcept
    {
        valid = false;
        fills.invalidate();
    }

    void release()
    {
        image = {};
        valid = false;
        fills.release();
    }

    // The next render jumps to its target instead of easing (a band moved to another place).
    void snapNextRender() noexcept { curveSnap = true; }

    // y of the drawn curve at x, or `fallback` when nothing has been drawn yet.
    float curveYAt (float x, float fallback) const noexcept;

    const std::vector<float>& getCurveY() const noexcept { return curveY; }
    const std::vector<float>& getCurveTargetY() const noexcept { return curveTargetY; }
    bool isAnimating() const noexcept { return curveAnimating; }
    int getRenderCount() const noexcept { return renders; }

private:
    struct Key
    {
        juce::Colour accent;
        int cacheGeneration = -1, focusedBand = -1, dragBand = -1;
        bool interacting = false;
        float renderScale = 0.0f;
        bool operator!= (const Key& o) const noexcept
        {
            return accent != o.accent || cacheGeneration != o.cacheGeneration || focusedBand != o.focusedBand
                || dragBand != o.dragBand || interacting != o.interacting || renderScale != o.renderScale;
        }
    };

    static constexpr int kAllBandsLive = -2;

    // `liveBand`: the one band whose fill changes under the hand, the others come from `fills`;
    // kAllBandsLive draws every fill afresh.
    void drawCurve (juce::Graphics&, const GraphPaintContext&, const BandResponseCache&, int liveBand);

    std::vector<float> curveTargetY, curveSmoothY, curveY;
    float curveX0 = 0.0f, curveStep = kCurveStep;
    bool curveAnimating = false, curveSnap = false;
    double lastUpdateMs = 0.0;
    bool hasUpdate = false;
    juce::Path curvePath;

    BandFillLayer fills;
    juce::Image image;
    std::vector<juce::Rectangle<int>> inked;   // the image's inked slabs
    bool valid = false;
    Key key;
    int renders = 0;
};
