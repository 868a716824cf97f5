#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

// What every plot of vela-render draws in: an image with a plot area whose frequency axis runs
// logarithmically from 20 Hz to 22 kHz (Hz labels, and note names on request) and whose level
// axis spans [lowDb, highDb], with grid, labels and a title, in a light style for print or the
// editor's dark style. Coordinates are in points; the image holds scale x as many pixels.
class PlotCanvas
{
public:
    static constexpr double kLowHz = 20.0, kHighHz = 22000.0;

    enum class Style { Light, Dark };

    // Every colour a plot uses, by role, one table per style.
    struct Colours
    {
        juce::Colour background, plot, grid, gridStrong, label, title, curve, bandFill, node, zeroLine;
        std::vector<juce::Colour> series;   // spectra and their differences, one per input
    };
    static const Colours& coloursOf (Style);

    struct Settings
    {
        int width = 1200, height = 600;
        float scale = 1.0f;
        Style style = Style::Light;
        bool noteAxis = false;
        juce::String title;
    };

    explicit PlotCanvas (const Settings&);

    // Lays out a panel: one plot area (or several stacked, each with its own level range) inside
    // the image's margins. `share` is each panel's part of the height.
    struct Panel
    {
        juce::Rectangle<float> area;
        double lowDb = -12.0, highDb = 12.0;
        double stepDb = 3.0;      // grid spacing
        juce::String unit;        // "dB", "dBFS"
    };
    Panel addPanel (double lowDb, double highDb, double stepDb, const juce::String& unit, float share);

    float xOf (double hz) const noexcept;
    double hzAt (float x) const noexcept;
    static float yOf (const Panel&, double db) noexcept;
    static double dbAt (const Panel&, float y) noexcept;

    // Background, each panel's grid and labels, the title.
    void drawFrame();

    // A curve through (hz, db) points clamped to the panel; optionally filled down (or up) to
    // `fillToDb`. Returns the path as drawn, in points.
    juce::Path drawCurve (const Panel&, const std::vector<double>& hz, const std::vector<double>& db, juce::Colour,
                          float thickness, std::optional<double> fillToDb = {}, juce::Colour fill = {}, bool dashed = false);

    // A dot with a label above it (band nodes).
    void drawNode (const Panel&, double hz, double db, const juce::String& label);

    // Swatches and names in the top right corner of a panel.
    void drawLegend (const Panel&, const std::vector<std::pair<juce::String, juce::Colour>>& entries);

    const Colours& colours() const noexcept { return palette; }
    const Settings& settings() const noexcept { return s; }
    const std::vector<Panel>& panels() const noexcept { return panelList; }
    juce::Image& image() noexcept { return canvas; }

    // PNG through the safe file writer: whole or not at all.
    juce::Result writePng (const juce::File&) const;

private:
    void drawPanelFrame (const Panel&, bool lastPanel);

    Settings s;
    const Colours& palette;
    juce::Image canvas;
    std::unique_ptr<juce::Graphics> g;
    juce::Rectangle<float> inner;   // the image less its margins, where panels go
    float nextTop = 0.0f;
    std::vector<Panel> panelList;
};
