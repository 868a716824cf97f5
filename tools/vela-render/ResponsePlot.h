#pragma once

#include "tools/vela-render/PlotCanvas.h"

#include <array>
#include <vector>

// The response of a set of parameter values, computed the way the plug-in computes what its
// graph draws (a display engine fed through the plug-in's own settings path, its band snapshots
// summed in dB), and drawn: the composite curve, each shaped band's own fill, and the shaped
// bands' nodes with their note names.
class ResponsePlot
{
public:
    struct Response
    {
        std::vector<double> hz, compositeDb;
        struct Band
        {
            int band = 0;
            std::vector<double> db;   // this band alone, on the same grid
        };
        std::vector<Band> shaped;    // bands whose response is not flat
    };

    // realValues: every parameter's real value in the host's order (491 of them).
    static Response compute (const std::vector<double>& realValues, double sampleRate, int numPoints);

    // Draws onto a canvas with one panel of ±rangeDb; returns the composite curve's path, in points.
    static juce::Path draw (PlotCanvas&, const Response&, double rangeDb);
};
