/*
 * Maps frequency to x on a logarithmic scale and dB to y on a linear one, and formats frequencies
 * for labels. Each mapping returns a fixed value when the plot has no width or height, so callers
 * need not check the area first.
 */
#include "editor/graph/GraphGeometry.h"

#include <cmath>

namespace GraphGeometry
{
namespace
{
// Single precision, as the rest of the graph was laid out with.
constexpr float kLogMin = 1.30103004f;   // log10 (20)
constexpr float kLogSpan = 3.04139245f;  // log10 (22000 / 20)

bool usable (juce::Rectangle<float> a) { return a.getWidth() > 0.0f && a.getHeight() > 0.0f; }
} // namespace

float freqToX (juce::Rectangle<float> area, double hz)
{
    if (! usable (area))
        return 0.0f;

    const auto f = std::isfinite (hz) ? juce::jlimit (kMinHz, kMaxHz, hz) : kMinHz;
    // A non-finite frequency lands at the left end; 1 kHz sits at (3 - 1.301) / 3.041 ≈ 0.559 of
    // the width.
    return area.getX() + area.getWidth() * ((float) std::log10 (f) - kLogMin) / kLogSpan;
}

double xToFreq (juce::Rectangle<float> area, float x)
{
    if (! usable (area))
        return kMinHz;

    return std::pow (10.0, (double) kLogMin + (double) kLogSpan * (double) (x - area.getX()) / (double) area.getWidth());
}

float validRange (double rangeDb) noexcept
{
    for (const auto r : kRangeChoicesDb)
        if (rangeDb == (double) r)
            return r;
    return kRangeDb;
}

float levelToY (juce::Rectangle<float> area, float db, float rangeDb)
{
    if (! usable (area))
        return 0.0f;

    // A level of +range gives the top edge, 0 the middle and -range the bottom.
    return (0.5f - db / (2.0f * rangeDb)) * area.getHeight() + area.getY();
}

float yToLevel (juce::Rectangle<float> area, float y, float rangeDb)
{
    if (! usable (area))
        return 0.0f;

    return (0.5f - (y - area.getY()) / area.getHeight()) * 2.0f * rangeDb;
}

juce::String roundedFreqString (double f)
{
    if (! std::isfinite (f) || f <= 0.0)
        return "0";

    if (f >= 1000.0)
    {
        auto v = f / 1000.0;
        // Tenths are kept below 10 kHz and whole kHz above: 1234 Hz gives "1.2k". 9960 Hz rounds
        // to 10.0, fails the v < 10 test and prints "10k".
        v = v < 10.0 ? std::round (v * 10.0) / 10.0 : std::round (v);
        return (v < 10.0 ? juce::String (v, 1) : juce::String ((juce::int64) v)) + "k";
    }

    // p is a tenth of f's decade, which keeps two significant digits: 87.4 Hz uses p = 1 and gives
    // "87", 443 Hz uses p = 10 and gives "440".
    const auto p = std::pow (10.0, std::floor (std::log10 (f)) - 1.0);
    return juce::String ((int) std::llround (std::round (f / p) * p));
}
} // namespace GraphGeometry
