#pragma once

#include "editor/graph/GraphPaintContext.h"

#include <vector>

// The live spectrum behind the curve: one point per 2 px column, each the smoothed analyzer level
// around the column's frequency. On high-density displays with OpenGL it is drawn into a
// reduced-density image that is redrawn only when the analyzer produced something new.
class SpectrumLayer
{
public:
    static constexpr float kBottomDb = -70.0f, kTopDb = 10.0f;

    void paint (juce::Graphics&, const GraphPaintContext&);
    void release() { image = {}; renderedFrame = -1; }

    // Level in dB at f Hz from kNumBins analyzer bins: a mean over a window that widens with
    // frequency, interpolated between neighbouring bins.
    static float levelAt (const float* spectrumDb, double sampleRate, double hz);

    // The y of each column of `area` (column i at x = area.x + 2i).
    const std::vector<float>& columnYs (juce::Rectangle<float> area, const float* spectrumDb, double sampleRate);
    int getImageRenderCount() const noexcept { return imageRenders; }

private:
    void buildPaths (juce::Rectangle<float> area);

    std::vector<double> columnFreqs;
    float columnWidth = -1.0f;
    std::vector<float> ys;
    juce::Path stroke, fill;
    juce::Image image;
    int renderedFrame = -1;
    int imageRenders = 0;
};
