#pragma once

#include "engine/WeaverEngine.h"

#include <array>
#include <vector>

// The composite response of all bands on a fine frequency grid (two points per pixel), fed from
// the display engine's band snapshots. A band is recomputed only when its snapshot sequence moves,
// so a frame with nothing new costs 121 sequence checks. Both drawing and drag logic read it.
struct BandResponseCache
{
    static constexpr int kNumBands = WeaverEngine::kNumBands;

    int numPoints = 0;
    float width = 0.0f;
    float pointSpacing = 0.5f;
    int engineGeneration = -1;
    std::vector<double> frequencies;
    std::vector<double> compositeDb;
    std::vector<std::vector<float>> bandDb;
    std::vector<int> bandSequence;
    std::vector<bool> hasResponse;
    std::vector<bool> excluded;
    bool valid = false;
    int generation = 0;

    struct Context
    {
        const WeaverEngine& engine;
        int dragBand = -1;
        // Bands a drag move has vacated; they leave the curve at once, before the engine catches up.
        const std::array<bool, kNumBands>* vacatedBands = nullptr;
    };

    // Brings the grid and every band up to date for a plot `plotWidth` pixels wide; returns the
    // point count. Clearing `valid` forces a full rebuild.
    int refresh (float plotWidth, const Context& context);

    static int pointsForWidth (float plotWidth);

private:
    void rebuild (int n, float plotWidth, int prepareCounter);
};
