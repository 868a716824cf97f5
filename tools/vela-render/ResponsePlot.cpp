/*
 * Computes a parameter set's frequency response and draws it on a PlotCanvas. `compute` builds a
 * WeaverEngine, pushes the values through EngineSync as globals and per-band settings, and samples
 * every band snapshot on a log-spaced grid. The per-band dB curves are summed into compositeDb,
 * which multiplies their magnitudes. Only bands whose snapshot exists and is not flat are kept.
 * `draw` reads only the Response: band fills first, then the composite curve, then one labelled
 * node per shaped band on that curve.
 */
#include "tools/vela-render/ResponsePlot.h"

#include "engine/BandResponseSnapshot.h"
#include "engine/WeaverEngine.h"
#include "plugin/EngineSync.h"
#include "plugin/ParameterIds.h"

#include <cmath>

namespace
{
// Unknown ids and indices past the end of the vector read as 0, so a short value list leaves the
// rest of the parameters at zero instead of failing.
double valueOf (const std::vector<double>& values, const std::string& id)
{
    const auto index = ParamIDs::indexOfId (id);
    return index >= 0 && index < (int) values.size() ? values[(size_t) index] : 0.0;
}
} // namespace

ResponsePlot::Response ResponsePlot::compute (const std::vector<double>& values, double sampleRate, int numPoints)
{
    WeaverEngine engine (false, true);
    // Only entries 3 to 6 of the global parameter list are passed to globalsFromValues.
    EngineSync::storeGlobals (engine, EngineSync::globalsFromValues ((float) valueOf (values, ParamIDs::kGlobals[3].id),
                                                                     (float) valueOf (values, ParamIDs::kGlobals[4].id),
                                                                     (float) valueOf (values, ParamIDs::kGlobals[5].id),
                                                                     (float) valueOf (values, ParamIDs::kGlobals[6].id)));
    engine.prepare ({ sampleRate, 512, 2 });

    const EngineSync::Tolerance always { -1.0f, -1.0, -1.0f };
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        EngineSync::Band band;
        band.gainDb = (float) valueOf (values, ParamIDs::bandParamId (ParamIDs::BandGain, b));
        band.q = valueOf (values, ParamIDs::bandParamId (ParamIDs::BandQ, b));
        band.type = (int) valueOf (values, ParamIDs::bandParamId (ParamIDs::BandType, b));
        band.slope = (float) valueOf (values, ParamIDs::bandParamId (ParamIDs::BandSlope, b));
        EngineSync::applyBand (engine, b, band, always);
    }

    Response r;
    // At least two points, so the exponent's divisor numPoints - 1 is never zero.
    numPoints = juce::jmax (2, numPoints);
    for (int i = 0; i < numPoints; ++i)
        r.hz.push_back (PlotCanvas::kLowHz * std::pow (PlotCanvas::kHighHz / PlotCanvas::kLowHz, (double) i / (numPoints - 1)));
    r.compositeDb.assign ((size_t) numPoints, 0.0);

    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        const auto snapshot = engine.readBandSnapshot (b);
        // A missing or flat band adds 0 dB to the composite and gets no fill or node.
        if (! snapshot || snapshot->flat)
            continue;
        Response::Band band { b, {} };
        band.db.reserve ((size_t) numPoints);
        for (size_t i = 0; i < r.hz.size(); ++i)
        {
            // Above the rate's Nyquist nothing plays: the curve stops changing there.
            const auto hz = std::min (r.hz[i], 0.4999 * sampleRate);
            // The 1e-12 floor keeps log10 finite, bottoming a zero magnitude out at -240 dB.
            const auto db = 20.0 * std::log10 (std::max (1.0e-12, snapshot->getMagnitudeAtFrequency (hz)));
            band.db.push_back (db);
            // Adding dB per point multiplies the bands' magnitudes, as filters in series combine.
            r.compositeDb[i] += db;
        }
        r.shaped.push_back (std::move (band));
    }
    return r;
}

juce::Path ResponsePlot::draw (PlotCanvas& canvas, const Response& r, double rangeDb)
{
    // Grid step grows with the range, e.g. ±9 dB gets 3 dB lines and ±30 dB gets 12 dB lines.
    const auto step = rangeDb <= 6.0 ? 1.0 : rangeDb <= 12.0 ? 3.0 : rangeDb <= 24.0 ? 6.0 : 12.0;
    const auto panel = canvas.addPanel (-rangeDb, rangeDb, step, "dB", 1.0f);
    canvas.drawFrame();

    const auto& colours = canvas.colours();
    for (const auto& band : r.shaped)
        canvas.drawCurve (panel, r.hz, band.db, colours.bandFill.withAlpha (0.0f), 0.0f, 0.0, colours.bandFill);

    // The composite is drawn after the band fills so it sits on top; its path is what draw
    // returns.
    const auto path = canvas.drawCurve (panel, r.hz, r.compositeDb, colours.curve, 2.0f);

    const auto& table = WeaverEngine::getBandTable();
    for (const auto& band : r.shaped)
    {
        const auto f = table[(size_t) band.band].frequency;
        // The node sits on the composite curve at the band's note.
        size_t nearest = 0;
        // Nearest by absolute log ratio, so an octave below counts the same as an octave above.
        for (size_t i = 1; i < r.hz.size(); ++i)
            if (std::abs (std::log (r.hz[i] / f)) < std::abs (std::log (r.hz[nearest] / f)))
                nearest = i;
        canvas.drawNode (panel, f, r.compositeDb[nearest], table[(size_t) band.band].name);
    }
    return path;
}
