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
    // A drawn path that would move by less than this (points) anywhere is not worth a frame.
    static constexpr float kMoveThreshold = 0.5f;

    struct Change
    {
        bool moved = false;     // some column would be drawn kMoveThreshold or more from where it was
        bool onFloor = true;    // every column sits on the floor: there is nothing to draw
    };

    // Compares the path these levels give with the one painted last (none yet: moved unless on
    // the floor). Allocates nothing once the columns are known.
    Change compareWithDrawn (juce::Rectangle<float> area, const float* spectrumDb, double sampleRate);
    // The newest comparison's answer (levels that did not change since keep it).
    const Change& getLastChange() const noexcept { return lastChange; }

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
    void fillColumnYs (juce::Rectangle<float> area, const float* spectrumDb, double sampleRate, std::vector<float>& out);
    // Remembers `ys` as what the screen now shows.
    void drawn() { drawnYs = ys; }

    std::vector<double> columnFreqs;
    float columnWidth = -1.0f;
    std::vector<float> ys, drawnYs, probeYs;
    Change lastChange;
    juce::Path stroke, fill;
    juce::Image image;
    int renderedFrame = -1;
    int imageRenders = 0;
};
