#pragma once

#include "editor/graph/BandResponseCache.h"
#include "editor/graph/GraphPaintContext.h"

#include <vector>

// The faint per-band fills under the composite curve. While a band is dragged only that band's
// fill changes, so the others are kept in one image (rebuilt when any of them changes) and the
// moving band is drawn over it: 120 gradient-filled paths a frame become one blit.
class BandFillLayer
{
public:
    // Every band, most highlighted last.
    static void paintAll (juce::Graphics&, const GraphPaintContext&, const BandResponseCache&);

    // The cached image of every band but `liveBand`, then `liveBand` itself on top. `density` is
    // the physical pixels per logical pixel of `g`.
    void paintWithLiveBand (juce::Graphics&, const GraphPaintContext&, const BandResponseCache&, int liveBand,
                            float density);

    void invalidate() noexcept { valid = false; }
    void release() { image = {}; valid = false; }
    int getRenderCount() const noexcept { return renders; }

private:
    struct Signature
    {
        juce::Colour accent;
        float density = 0.0f, rangeDb = 0.0f;
        int liveBand = -1, numPoints = 0, engineGeneration = -1;
        std::vector<int> sequences;   // -1 for a band without a fill
        std::vector<float> glows;

        bool operator== (const Signature& o) const noexcept
        {
            return accent == o.accent && density == o.density && rangeDb == o.rangeDb && liveBand == o.liveBand && numPoints == o.numPoints
                && engineGeneration == o.engineGeneration && sequences == o.sequences && glows == o.glows;
        }
    };

    void fillSignature (Signature&, const GraphPaintContext&, const BandResponseCache&, int liveBand, float density) const;

    juce::Image image;
    std::vector<juce::Rectangle<int>> inked;   // the image's inked slabs
    Signature signature, scratch;
    bool valid = false;
    int renders = 0;
};
