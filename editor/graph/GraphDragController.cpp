#include "editor/graph/GraphDragController.h"

#include "editor/graph/EQGraph.h"
#include "editor/graph/GraphDragRules.h"
#include "editor/graph/GraphGeometry.h"
#include "plugin/SettingsWriter.h"

#include <algorithm>
#include <cmath>

namespace
{
using ParamIDs::BandGain;
using ParamIDs::BandQ;
using ParamIDs::BandSlope;
using ParamIDs::BandType;

double centreOf (int band) { return WeaverEngine::getBandTable()[(size_t) band].frequency; }
} // namespace

bool GraphDragController::pointerMove (juce::Rectangle<float> area, juce::Point<float> p, bool overGraph)
{
    if (! overGraph)
    {
        const auto cleared = hoveredBand != -1;
        hoveredBand = -1;
        return cleared;
    }

    // The frame driver eases the glow and repaints; nothing to ask for here.
    hoveredBand = GraphDragRules::hitBand (area, p);
    return false;
}

bool GraphDragController::pointerLeft() noexcept
{
    if (hoveredBand == -1 || dragBand >= 0)
        return false;

    hoveredBand = -1;
    return true;
}

void GraphDragController::pointerDown (Context& c, int band, juce::Point<float> p)
{
    dragBand = band;
    vacatedBands.fill (false);
    dragStartY = p.y;

    // A drag that never saw its release leaves nothing open behind it.
    c.params.endHeldGestures();

    dragOriginBand = band;
    c.graph.ribbon.resetPhase();
    hoveredBand = -1;
    referenceGeneration = 0;

    if (GraphDragRules::dragsQ (c.params.display().getBandFilterType (band)))
    {
        qDragMode = true;
        dragStartGain = dragGain = 0.0f;
        dragStartQ = (float) c.params.display().getBandQ (band);
    }
    else
    {
        qDragMode = false;
        dragStartGain = dragGain = c.params.display().getBandGain (band);
        dragStartQ = 0.0f;
        gainScale = 1.0f;
        stepGeneration = 0;
        // A press beside the node: the first step brings the node under the pointer.
        nodeStartY = p.y;

        if (! c.graph.curve.getCurveY().empty())
            nodeStartY = c.graph.curveYAt (GraphGeometry::freqToX (c.area, centreOf (band)), p.y);
    }

    c.params.setHeld (c.params.global (ParamIDs::selectedBand), (float) band);
}

void GraphDragController::pointerDrag (Context& c, juce::Point<float> p)
{
    if (dragBand < 0)
        return;

    if (! qDragMode && p.y - dragStartY > GraphDragRules::kConversionPullPx)
        convertShape (c, p.y);

    if (qDragMode)
    {
        const auto q = GraphDragRules::qForDrag (dragStartQ, p.y - dragStartY, c.area.getHeight());
        c.params.setHeld (c.params.band (BandQ, dragBand), q);
    }
    else
    {
        dragGain = gainFor (c, p.y);
    }

    const auto dest = GraphDragRules::destinationBand (c.area, p.x, dragBand, freeBands (c));

    if (dest >= 0 && dest != dragBand)
        moveBand (c, dest, p);
    else if (! qDragMode)
    {
        c.params.setHeld (c.params.band (BandGain, dragBand), dragGain);
        stepGeneration = c.graph.responseCache.generation + 1;
    }
}

void GraphDragController::pointerUp (Context& c)
{
    if (dragOriginBand >= 0 && dragBand >= 0 && dragOriginBand != dragBand)
        c.graph.ribbon.startFade (dragOriginBand, dragBand, c.nowMs);
    else
        c.graph.ribbon.clear();

    dragOriginBand = -1;

    if (dragBand >= 0)
    {
        // Nothing stays a hair away from flat: it would count as shaped and block moves. The
        // dragged band is judged by where the pointer left it, before the parameter's steps.
        for (int b = 0; b < kNumBands; ++b)
        {
            const auto gain = b == dragBand && ! qDragMode ? dragGain : c.params.bandValue (BandGain, b);
            if (GraphDragRules::snapsToZero (gain))
                c.params.setHeld (c.params.band (BandGain, b), 0.0f);
        }
    }

    c.params.endHeldGestures();
    abandon();
}

void GraphDragController::abandon() noexcept
{
    dragBand = -1;
    dragOriginBand = -1;
    qDragMode = false;
    vacatedBands.fill (false);
}

void GraphDragController::resetToFlat (SettingsWriter& params, int band)
{
    if (band < 0 || band >= kNumBands)
        return;

    const EditHistory::Action action (params.history());
    params.setOnce (params.band (BandGain, band), BandLimits::kDefaultGainDb);
    params.setOnce (params.band (BandType, band), (float) BandLimits::Bell);
    params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
}

void GraphDragController::convertShape (Context& c, float y)
{
    const auto target = GraphDragRules::conversionTypeFor (centreOf (dragBand));

    // Only an untouched Bell changes shape; a band the user already shaped keeps its type.
    if (! target || c.params.display().getBandFilterType (dragBand) != BandLimits::Bell
        || std::abs (dragStartGain) >= BandLimits::kFlatGainDb)
        return;

    // Type before Q: the Q a band takes depends on its type.
    c.params.setHeld (c.params.band (BandType, dragBand), (float) *target);
    c.params.setHeld (c.params.band (BandQ, dragBand), (float) BandLimits::kShapeQ);

    // A low cut has no gain: the rest of the drag sets how steep its corner is. A high shelf
    // stays a gain drag, so pulling on cuts it.
    if (*target == BandLimits::LowCut)
    {
        c.params.setHeld (c.params.band (BandGain, dragBand), 0.0f);
        qDragMode = true;
        dragStartQ = (float) BandLimits::kShapeQ;
        dragStartY = y;
    }
}

float GraphDragController::gainFor (Context& c, float y)
{
    const auto& cache = c.graph.responseCache;
    const auto b = (size_t) dragBand;
    const auto height = c.area.getHeight();

    if (! cache.valid || ! (cache.pointSpacing > 0.0f) || cache.numPoints <= 0 || cache.generation < referenceGeneration
        || cache.bandDb.size() <= b || cache.compositeDb.size() < (size_t) cache.numPoints)
        return GraphDragRules::relativeGain (dragStartGain, nodeStartY, y, height, c.rangeDb);

    // Solve for the gain that puts the composite curve under the pointer at the band's centre,
    // whatever the neighbouring bands add there.
    const auto target = GraphGeometry::yToLevel (c.area, y, c.rangeDb);
    const auto x = GraphGeometry::freqToX (c.area, centreOf (dragBand));
    const auto col = (size_t) juce::jlimit (0, cache.numPoints - 1, (int) std::lround ((x - c.area.getX()) / cache.pointSpacing));
    const auto& own = cache.bandDb[b];
    const auto ownDb = cache.hasResponse[b] && own.size() > col ? own[col] : 0.0f;
    const auto rest = (float) cache.compositeDb[col] - ownDb;
    const auto current = c.params.display().getBandGain (dragBand);

    // Shelves, wide bells and coloured modes draw more or less than their nominal gain: measure
    // the ratio, but only from a cache that already shows the last written gain.
    if (stepGeneration <= cache.generation && std::abs (current) > 0.3f && std::abs (ownDb) > 0.15f)
        if (const auto r = ownDb / current; r > 0.2f && r < 5.0f)
            gainScale = r;

    return BandLimits::clampGain ((target - rest) / gainScale);
}

void GraphDragController::moveBand (Context& c, int to, juce::Point<float> p)
{
    auto& params = c.params;
    const auto from = dragBand;
    auto carried = params.bandSettings (from);
    // A Q drag carries no gain; a gain drag carries the gain under the pointer.
    carried.gainDb = qDragMode ? 0.0f : dragGain;

    params.setBand (from, EngineSync::Band {}, true);
    params.setBand (to, carried, true);
    const auto q = (float) carried.q;

    if (auto slot = std::find (c.stripSlots.begin(), c.stripSlots.end(), from); slot != c.stripSlots.end())
        *slot = to;

    vacatedBands[(size_t) from] = true;
    vacatedBands[(size_t) to] = false;
    c.graph.nodes.carry (from, to, c.glow);
    dragBand = to;

    // The drag goes on from here: the node is under the pointer at the new place.
    if (qDragMode)
    {
        dragStartQ = q;
        dragStartY = p.y;
    }
    else
    {
        dragStartY = nodeStartY = p.y;
        referenceGeneration = c.graph.responseCache.generation + 1;
        dragStartGain = dragGain;
        stepGeneration = c.graph.responseCache.generation + 1;
    }

    params.setHeld (params.global (ParamIDs::selectedBand), (float) to);
}

std::array<bool, GraphDragController::kNumBands> GraphDragController::freeBands (const Context& c) const
{
    std::array<bool, kNumBands> result {};

    for (int b = 0; b < kNumBands; ++b)
        result[(size_t) b] = c.params.display().getBandFilterType (b) == BandLimits::Bell
                          && std::abs (c.params.display().getBandGain (b)) <= BandLimits::kFlatGainDb
                          && std::find (c.stripSlots.begin(), c.stripSlots.end(), b) == c.stripSlots.end();

    return result;
}
