/*
 * Maps analyzer bins to one y per 2 px column on a logarithmic frequency axis and draws the
 * spectrum as a faint filled path. fillColumnYs caches each column's frequency and turns levelAt's
 * smoothed dB into a y. compareWithDrawn computes the same ys into a separate buffer and checks
 * them against the last painted ones, so frames that would not visibly change can be skipped.
 * paint builds the paths from the current bins and draws them either directly or, under OpenGL
 * above scale 1, through a reduced-density image. It then records what it drew through drawn().
 */
#include "editor/graph/SpectrumLayer.h"

#include "engine/SpectrumAnalyzer.h"

#include <cmath>

namespace
{
const juce::Colour kFill { 0x0dcccccc };
const juce::Colour kStroke { 0x40bbbbbb };

float binMean (const float* bins, int centre, int halfWidth)
{
    // Averages bins centre - halfWidth to centre + halfWidth, clipped to the bin range: centre 2
    // with half-width 3 averages bins 0 to 5. If clipping leaves no bins, it falls back to the
    // clamped centre bin.
    const auto lo = juce::jmax (0, centre - halfWidth);
    const auto hi = juce::jmin (SpectrumAnalyzer::kNumBins - 1, centre + halfWidth);
    auto sum = 0.0f;

    for (int k = lo; k <= hi; ++k)
        sum += bins[k];

    return hi >= lo ? sum / (float) (hi - lo + 1) : bins[juce::jlimit (0, SpectrumAnalyzer::kNumBins - 1, centre)];
}
} // namespace

float SpectrumLayer::levelAt (const float* bins, double sampleRate, double hz)
{
    // The fractional bin index of hz is hz × FFT size / sample rate. A non-finite index (for
    // example from a zero sample rate) or a negative one reads the lowest bin.
    const auto u = hz * (double) SpectrumAnalyzer::kFftSize / sampleRate;
    constexpr auto last = SpectrumAnalyzer::kNumBins - 1;

    if (! std::isfinite (u) || u < 0.0)
        return bins[0];

    // At or beyond the last bin, the level is that bin's value with no averaging.
    const auto k = (int) juce::jmin (u, (double) last);

    if (k >= last)
        return bins[last];

    // The half-width is 4% of the bin index, kept between 3 and 20 bins. Index 200 averages ±8
    // bins; below 75 it is always ±3, and from 525 up it is ±20.
    const auto hw = juce::jlimit (3, 20, (int) (0.04 * u));
    const auto m0 = binMean (bins, k, hw);
    const auto m1 = binMean (bins, k + 1, hw);
    // Interpolates linearly between the means around k and k + 1, using the fractional part of the
    // index.
    return m0 + (m1 - m0) * (float) (u - k);
}

const std::vector<float>& SpectrumLayer::columnYs (juce::Rectangle<float> area, const float* bins, double sampleRate)
{
    fillColumnYs (area, bins, sampleRate, ys);
    return ys;
}

SpectrumLayer::Change SpectrumLayer::compareWithDrawn (juce::Rectangle<float> area, const float* bins, double sampleRate)
{
    fillColumnYs (area, bins, sampleRate, probeYs);

    Change change;
    // onFloor starts true and stays true only if every column is exactly at the silence y, bottom
    // + 3.
    const auto floorY = area.getBottom() + 3.0f;
    for (const auto y : probeYs)
        change.onFloor = change.onFloor && y == floorY;

    if (drawnYs.size() != probeYs.size())
    {
        // Nothing drawn yet at this size: a floor is what an empty plot already shows.
        change.moved = ! change.onFloor;
        lastChange = change;
        return change;
    }

    // Stops at the first column that moved kMoveThreshold or more.
    for (size_t i = 0; i < probeYs.size() && ! change.moved; ++i)
        change.moved = std::abs (probeYs[i] - drawnYs[i]) >= kMoveThreshold;
    lastChange = change;
    return change;
}

void SpectrumLayer::fillColumnYs (juce::Rectangle<float> area, const float* bins, double sampleRate, std::vector<float>& out)
{
    const auto w = area.getWidth();
    // The column count is half the width plus one. Frequencies are recomputed only when that count
    // changes or the width shifts by more than half a point.
    const auto n = (int) (w * 0.5f) + 1;

    if ((int) columnFreqs.size() != n || std::abs (columnWidth - w) > 0.5f)
    {
        columnFreqs.resize ((size_t) n);
        const auto logMin = std::log10 (20.0), logSpan = std::log10 (1100.0);

        for (int i = 0; i < n; ++i)
            columnFreqs[(size_t) i] = std::pow (10.0, (2.0 * i / (double) w) * logSpan + logMin);

        columnWidth = w;
    }

    const auto top = area.getY(), bottom = area.getBottom();
    out.clear();

    // Stops at the first column at or past the width: w = 10 gives n = 6 but only 5 columns.
    for (int i = 0; i < n && 2.0f * (float) i < w; ++i)
    {
        // Maps the level to 0..1 over -70 to +10 dB, so -30 dB gives 0.5. Anything above 1 pins to
        // the plot's top.
        const auto level01 = (levelAt (bins, sampleRate, columnFreqs[(size_t) i]) - kBottomDb) / (kTopDb - kBottomDb);
        float y;

        if (level01 <= 0.0005f)
            y = bottom + 3.0f;   // silence sits just under the plot, so no line runs along its floor
        else if (level01 > 1.0f)
            y = top;
        else
            y = bottom - level01 * (bottom - top);

        out.push_back (y);
    }
}

void SpectrumLayer::buildPaths (juce::Rectangle<float> area)
{
    stroke.clear();
    fill.clear();

    // The stroke joins the column points from left to right.
    for (size_t i = 0; i < ys.size(); ++i)
    {
        const auto x = area.getX() + 2.0f * (float) i;

        if (i == 0)
            stroke.startNewSubPath (x, ys[i]);
        else
            stroke.lineTo (x, ys[i]);
    }

    if (stroke.isEmpty())
        return;

    // The fill copies the stroke and closes it along the plot's bottom edge.
    fill = stroke;
    fill.lineTo (area.getRight(), area.getBottom());
    fill.lineTo (area.getX(), area.getBottom());
    fill.closeSubPath();
}

void SpectrumLayer::paint (juce::Graphics& g, const GraphPaintContext& c)
{
    if (c.analyzer == nullptr || c.area.isEmpty())
        return;

    if (c.spectrumIdle)
    {
        // On the floor nothing shows; remember that as drawn, so the floor is no news next time.
        columnYs (c.area, c.analyzer->getSpectrumDb(), c.analyzer->getSampleRate());
        drawn();
        return;
    }

    // Both drawing branches use this, so the direct and image routes look the same.
    const auto draw = [this] (juce::Graphics& gg)
    {
        gg.setColour (kFill);
        gg.fillPath (fill);
        gg.setColour (kStroke);
        gg.strokePath (stroke, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // In software a filtered stretch of a whole-plot image costs several times what drawing the
    // two paths does, so only OpenGL (where the stretch is a texture draw) takes the image path.
    if (c.scale <= 1.001f || ! c.glAttached)
    {
        columnYs (c.area, c.analyzer->getSpectrumDb(), c.analyzer->getSampleRate());
        buildPaths (c.area);
        draw (g);
        drawn();
        return;
    }

    // Dense displays: a soft line needs no more than this, and it is cheaper to blend.
    const auto density = juce::jmax (0.75f, 0.5f * c.scale);
    const auto size = GraphPaint::imageSize (c.area, density);
    const auto resized = image.getWidth() != size.getWidth() || image.getHeight() != size.getHeight();

    // Redraws only when the size changed or the analyzer's frame counter differs from the one last
    // rendered. Otherwise the existing image is stretched again.
    if (resized || renderedFrame != c.spectrumFrameCounter)
    {
        if (resized)
            image = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        else
            image.clear (image.getBounds());

        columnYs (c.area, c.analyzer->getSpectrumDb(), c.analyzer->getSampleRate());
        buildPaths (c.area);
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::translation (-c.area.getX(), -c.area.getY()).scaled (density));
        draw (ig);
        drawn();
        renderedFrame = c.spectrumFrameCounter;
        ++imageRenders;
    }

    // The image is drawn back stretched from its density up to the display scale.
    GraphPaint::drawCached (g, image, c.area.getPosition(), density, c.scale, juce::Graphics::mediumResamplingQuality);
}
