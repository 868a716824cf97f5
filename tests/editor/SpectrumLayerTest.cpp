// The spectrum layer on a real analyzer: a sine shows at its frequency's x, silence sits under the
// plot, and the dense-display image is redrawn only for new analyzer data.

#include "editor/graph/GraphGeometry.h"
#include "editor/graph/SpectrumLayer.h"
#include "engine/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const juce::Rectangle<float> kPlot { 78.0f, 65.0f, 1124.0f, 421.0f };

void feedSine (SpectrumAnalyzer& analyzer, double hz, double rate, float amplitude)
{
    analyzer.reset (rate);
    std::vector<float> block (512);
    auto phase = 0.0;

    for (int n = 0; n < 24; ++n)
    {
        for (auto& s : block)
        {
            s = amplitude * (float) std::sin (phase);
            phase += juce::MathConstants<double>::twoPi * hz / rate;
        }

        analyzer.pushSamples (block.data(), (int) block.size());
        analyzer.update();
    }
}
} // namespace

TEST (SpectrumLayer, ASineShowsAtItsFrequency)
{
    const struct { double hz, rate; } cases[] = { { 1000.0, 48000.0 }, { 5000.0, 48000.0 }, { 3000.0, 96000.0 }, { 440.0, 44100.0 } };

    for (const auto& c : cases)
    {
        SpectrumAnalyzer analyzer;
        feedSine (analyzer, c.hz, c.rate, 0.5f);
        SpectrumLayer layer;
        const auto ys = layer.columnYs (kPlot, analyzer.getSpectrumDb(), analyzer.getSampleRate());
        ASSERT_EQ (ys.size(), 562u);

        const auto peak = std::min_element (ys.begin(), ys.end()) - ys.begin();
        const auto x = kPlot.getX() + 2.0f * (float) peak;
        // Half a bin of the 4096-point analysis, plus the 2 px column grid and a pixel of smoothing.
        const auto halfBinPx = GraphGeometry::freqToX (kPlot, c.hz + 0.5 * c.rate / 4096.0) - GraphGeometry::freqToX (kPlot, c.hz);
        EXPECT_NEAR (x, GraphGeometry::freqToX (kPlot, c.hz), halfBinPx + 3.0f) << c.hz << " Hz at " << c.rate;
        EXPECT_LT (ys[(size_t) peak], kPlot.getCentreY()) << "a -6 dBFS sine stands well up";
    }
}

TEST (SpectrumLayer, LevelsMapFromMinusSeventyToPlusTen)
{
    std::vector<float> bins (SpectrumAnalyzer::kNumBins);
    SpectrumLayer layer;

    const struct { float db, y; } cases[] = {
        { -100.0f, kPlot.getBottom() + 3.0f }, { -70.0f, kPlot.getBottom() + 3.0f }, { 10.0f, kPlot.getY() },
        { 20.0f, kPlot.getY() }, { -30.0f, kPlot.getBottom() - 0.5f * kPlot.getHeight() },
    };

    for (const auto& c : cases)
    {
        std::fill (bins.begin(), bins.end(), c.db);
        const auto ys = layer.columnYs (kPlot, bins.data(), 48000.0);
        EXPECT_NEAR (ys.front(), c.y, 1.0e-3f) << c.db;
        EXPECT_NEAR (ys.back(), c.y, 1.0e-3f) << c.db;
    }
}

TEST (SpectrumLayer, LevelIsAWindowedMeanInterpolatedBetweenBins)
{
    std::vector<float> bins (SpectrumAnalyzer::kNumBins, -100.0f);
    // At 48 kHz bin k is k * 11.72 Hz. Around bin 100 the window is +-4 bins (9 of them).
    bins[100] = -10.0f;
    const auto binHz = 48000.0 / 4096.0;
    EXPECT_NEAR (SpectrumLayer::levelAt (bins.data(), 48000.0, 100.0 * binHz), (-10.0f - 8 * 100.0f) / 9.0f, 1.0e-3f);
    EXPECT_NEAR (SpectrumLayer::levelAt (bins.data(), 48000.0, 104.0 * binHz), (-10.0f - 8 * 100.0f) / 9.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (SpectrumLayer::levelAt (bins.data(), 48000.0, 96.0 * binHz), -100.0f);   // +-3 bins: 93..99
    // Halfway between a bin whose window holds the peak and one whose window does not.
    EXPECT_NEAR (SpectrumLayer::levelAt (bins.data(), 48000.0, 104.5 * binHz), (-100.0f + (-10.0f - 8 * 100.0f) / 9.0f) / 2.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (SpectrumLayer::levelAt (bins.data(), 48000.0, 30000.0), -100.0f);   // beyond the last bin

    bins[0] = -5.0f;
    EXPECT_FLOAT_EQ (SpectrumLayer::levelAt (bins.data(), 48000.0, -1.0), -5.0f);
}

TEST (SpectrumLayer, DenseDisplaysRedrawTheImageOnlyForNewData)
{
    SpectrumAnalyzer analyzer;
    feedSine (analyzer, 1000.0, 48000.0, 0.5f);
    SpectrumLayer layer;
    GraphPaintContext c;
    c.area = kPlot;
    c.analyzer = &analyzer;
    c.spectrumIdle = false;
    c.glAttached = true;   // in software a dense display draws the paths directly: no stretch to pay for

    juce::Image image (juce::Image::ARGB, 2560, 1440, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    c.scale = 2.0f;

    c.spectrumFrameCounter = 1;
    layer.paint (g, c);
    layer.paint (g, c);
    EXPECT_EQ (layer.getImageRenderCount(), 1);
    c.spectrumFrameCounter = 2;
    layer.paint (g, c);
    EXPECT_EQ (layer.getImageRenderCount(), 2);

    // The sine's peak is drawn where it belongs, in physical pixels.
    const auto x = juce::roundToInt (2.0f * GraphGeometry::freqToX (kPlot, 1000.0));
    auto lit = false;

    for (int y = (int) (2.0f * kPlot.getY()); y < (int) (2.0f * kPlot.getCentreY()); ++y)
        lit = lit || image.getPixelAt (x, y).getAlpha() > 0;

    EXPECT_TRUE (lit);

    c.spectrumIdle = true;   // an idle frame skips the layer
    c.spectrumFrameCounter = 3;
    layer.paint (g, c);
    EXPECT_EQ (layer.getImageRenderCount(), 2);

    c.spectrumIdle = false;
    c.glAttached = false;
    layer.paint (g, c);
    EXPECT_EQ (layer.getImageRenderCount(), 2);
}
