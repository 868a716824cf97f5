/*
 * Samples each band's magnitude response on a logarithmic frequency grid and sums the decibel
 * curves into a composite. refresh rebuilds the grid when point count, width or the engine's
 * prepare counter changes, then recomputes only bands whose snapshot sequence moved, that just
 * came back from exclusion, or all of them after a rebuild; bypassed and drag-vacated bands drop
 * out. generation rises each time the composite changes.
 */
#include "editor/graph/BandResponseCache.h"

#include "engine/BandResponseSnapshot.h"

#include <cmath>
#include <limits>

int BandResponseCache::pointsForWidth (float plotWidth)
{
    // Two points per pixel, rounded up to a multiple of four: width 101 gives 204 points, and a
    // non-finite or narrow width still gives 8.
    const auto half = std::isfinite (plotWidth) ? (int) std::ceil (0.5 * (double) plotWidth) : 0;
    return 4 * juce::jmax (2, half);
}

void BandResponseCache::rebuild (int n, float plotWidth, int prepareCounter)
{
    numPoints = n;
    width = plotWidth;
    pointSpacing = 0.5f;
    engineGeneration = prepareCounter;
    frequencies.assign ((size_t) n, 0.0);
    compositeDb.assign ((size_t) n, 0.0);
    bandDb.assign ((size_t) kNumBands, {});
    bandSequence.assign ((size_t) kNumBands, 0);
    hasResponse.assign ((size_t) kNumBands, false);
    excluded.assign ((size_t) kNumBands, false);

    const auto logMin = std::log10 (20.0), logSpan = std::log10 (1100.0);
    const auto w = plotWidth > 0.0f ? (double) plotWidth : 1.0;

    // Point j sits at 20·1100^(j/(2·width)) Hz, so the point at x = width lands on 22 kHz.
    for (int j = 0; j < n; ++j)
        frequencies[(size_t) j] = std::pow (10.0, (double) j * 0.5 / w * logSpan + logMin);

    valid = true;
}

int BandResponseCache::refresh (float plotWidth, const Context& context)
{
    const auto& engine = context.engine;
    const auto n = pointsForWidth (plotWidth);
    // Width drift of up to half a pixel keeps the grid.
    const auto wasValid = valid && n == numPoints && std::abs (plotWidth - width) <= 0.5f
                          && engine.getPrepareCounter() == engineGeneration;

    if (! wasValid)
        rebuild (n, plotWidth, engine.getPrepareCounter());

    const auto rebuilt = ! wasValid;
    auto changed = rebuilt;

    for (int b = 0; b < kNumBands; ++b)
    {
        const auto i = (size_t) b;
        const auto reader = engine.readBandSnapshot (b);
        const auto sequence = reader ? reader->sequence : 0;
        const auto vacated = context.vacatedBands != nullptr && (*context.vacatedBands)[i]
                             && context.dragBand >= 0 && b != context.dragBand;

        if (vacated || engine.isBandBypassed (b))
        {
            excluded[i] = true;
            bandSequence[i] = sequence;

            if (hasResponse[i])
            {
                hasResponse[i] = false;
                changed = true;
            }

            continue;
        }

        const bool wasExcluded = excluded[i];   // a copy: the vector hands out bit proxies
        excluded[i] = false;

        // An unchanged band that stayed included keeps its curve.
        if (! rebuilt && ! wasExcluded && sequence == bandSequence[i])
            continue;

        if (! reader || reader->flat)
        {
            if (hasResponse[i])
            {
                hasResponse[i] = false;
                changed = true;
            }
        }
        else if (! (sequence == bandSequence[i] && ! rebuilt && hasResponse[i]))
        {
            auto& db = bandDb[i];
            db.resize ((size_t) numPoints);

            for (int j = 0; j < numPoints; ++j)
            {
                const auto m = reader->getMagnitudeAtFrequency (frequencies[(size_t) j]);
                // The floor at the smallest normal double turns a zero magnitude into about -6153
                // dB instead of -infinity.
                db[(size_t) j] = (float) (20.0 * std::log10 (juce::jmax (m, std::numeric_limits<double>::min())));
            }

            hasResponse[i] = true;
            changed = true;
        }

        bandSequence[i] = sequence;
    }

    if (changed)
    {
        // Summing dB values equals multiplying the band magnitudes.
        std::fill (compositeDb.begin(), compositeDb.end(), 0.0);

        for (int b = 0; b < kNumBands; ++b)
            if (hasResponse[(size_t) b])
                for (int j = 0; j < numPoints; ++j)
                    compositeDb[(size_t) j] += (double) bandDb[(size_t) b][(size_t) j];

        ++generation;
    }

    return numPoints;
}
