/*
 * Puts the graph's pointer decisions into pure functions over the plot rectangle and the band
 * frequencies from the engine's band table. They cover which band a press hits, where a sideways
 * drag lands, how vertical travel maps to Q or gain, when a near-flat gain snaps, and where the
 * type menu sits. Every band position goes through the one x mapping in bandX, so hits and moves
 * line up with the drawn nodes.
 */
#include "editor/graph/GraphDragRules.h"

#include "editor/EditorLayout.h"
#include "editor/graph/GraphGeometry.h"
#include "engine/WeaverEngine.h"

#include <cmath>

namespace GraphDragRules
{
namespace
{
float bandX (juce::Rectangle<float> area, int band)
{
    return GraphGeometry::freqToX (area, WeaverEngine::getBandTable()[(size_t) band].frequency);
}

// Taking 0.49 of the gap, not half of it, keeps the shifted midpoint strictly between the two
// bands. The 2 px cap bounds the dead zone: bands 3 px apart get 1.47 px, bands 40 px apart get 2
// px.
float hysteresis (float xa, float xb) { return juce::jlimit (0.0f, 2.0f, (xb - xa) * 0.49f); }
} // namespace

int hitBand (juce::Rectangle<float> area, juce::Point<float> p)
{
    if (! (p.x >= area.getX() && p.y >= area.getY() && p.x < area.getRight() && p.y < area.getBottom()))
        return -1;

    auto best = -1;
    auto bestDistance = 0.0f;

    for (int b = 0; b < kNumBands; ++b)
    {
        const auto d = std::abs (bandX (area, b) - p.x);

        if (best < 0 || d < bestDistance)
        {
            best = b;
            bestDistance = d;
        }
    }

    // Only the single nearest band is tested against the radius, so a nearest centre 20 px away
    // gives -1.
    return bestDistance <= kHitRadiusPx ? best : -1;
}

bool opensHeaderMenu (juce::Rectangle<int> bounds, juce::Point<int> p, bool popupButton)
{
    const auto headerH = juce::jlimit (0, EditorLayout::kHeaderHeight, bounds.getHeight());
    // With bounds at x 0 and 500 px wide, the strip spans x 48 up to but not including 452. A left
    // press counts there only while x is under 108.
    const auto inStrip = p.x >= bounds.getX() + 48 && p.y >= bounds.getY() && p.y < bounds.getY() + headerH
                      && p.x < bounds.getX() + 48 + juce::jmax (0, bounds.getWidth() - 96);

    return inStrip && (popupButton || p.x < bounds.getX() + 108);
}

bool dragsQ (int type) noexcept
{
    return type == 3 || type == 4 || type == 5 || type == 7;
}

std::optional<int> conversionTypeFor (double centreHz) noexcept
{
    if (centreHz <= 60.0)
        return 4;

    if (centreHz >= 16000.0)
        return 2;

    return std::nullopt;
}

float qForDrag (float startQ, float dy, float plotHeight) noexcept
{
    // A zero, negative or NaN height returns the start Q, still clamped to the Q range.
    if (! (plotHeight > 0.0f))
        return juce::jlimit ((float) BandLimits::kParamMinQ, (float) BandLimits::kParamMaxQ, startQ);

    // y grows downwards, so a positive dy raises Q. An eighth of the plot height doubles it: 25 px
    // in a 200 px plot takes Q 1.0 to 2.0.
    return juce::jlimit ((float) BandLimits::kParamMinQ, (float) BandLimits::kParamMaxQ, startQ * std::exp2 (8.0f * dy / plotHeight));
}

float relativeGain (float startGain, float nodeStartY, float y, float plotHeight, float rangeDb) noexcept
{
    if (! (plotHeight > 0.0f))
        return BandLimits::clampGain (startGain);

    // Travel is measured from the node's starting y, not from the press. Moving up 50 px in a 200
    // px plot with a 12 dB range adds 50 * 24 / 200 = 6 dB before the clamp.
    return BandLimits::clampGain (startGain + (nodeStartY - y) * 2.0f * rangeDb / plotHeight);
}

bool snapsToZero (float gainDb) noexcept
{
    // An exact zero gives false, so a flat band is not written again; 0.05 and -0.09 dB snap, 0.1
    // dB does not.
    return gainDb != 0.0f && std::abs (gainDb) < kSnapBelowDb;
}

int destinationBand (juce::Rectangle<float> area, float x, int dragBand, const std::array<bool, kNumBands>& freeBands)
{
    // An out-of-range dragged band comes back unchanged, so the list below always contains it and
    // i is always set.
    if (dragBand < 0 || dragBand >= kNumBands)
        return dragBand;

    // list holds the dragged band and the free bands in ascending order; i is the dragged band's
    // index in it.
    std::array<int, kNumBands> list {};
    int count = 0, i = -1;

    for (int b = 0; b < kNumBands; ++b)
        if (b == dragBand || freeBands[(size_t) b])
        {
            if (b == dragBand)
                i = count;

            list[(size_t) count++] = b;
        }

    // With no other candidate, or a NaN or infinite x, the band stays where it is.
    if (count <= 1 || ! std::isfinite (x))
        return dragBand;

    // Left of the dragged band's own x the scan walks down the list; otherwise it walks up.
    if (x < bandX (area, list[(size_t) i]))
    {
        for (int k = i; k >= 1; --k)
        {
            const auto xa = bandX (area, list[(size_t) k - 1]), xb = bandX (area, list[(size_t) k]);

            // The band stays at list[k] until x falls more than the hysteresis left of the
            // midpoint. With candidates at 100 and 140 px and the band at 140, the midpoint is 120
            // and the hysteresis 2, so it moves to 100 once x is under 118.
            if (x >= (xa + xb) * 0.5f - hysteresis (xa, xb))
                return list[(size_t) k];
        }

        return list[0];
    }

    auto r = list[(size_t) i];

    for (int k = i + 1; k < count; ++k)
    {
        const auto xa = bandX (area, r), xb = bandX (area, list[(size_t) k]);

        // Moving right mirrors this: from 100, x must pass 122 to reach 140. The loop keeps
        // advancing, so one fast move can cross several candidates.
        if (x <= (xa + xb) * 0.5f + hysteresis (xa, xb))
            break;

        r = list[(size_t) k];
    }

    return r;
}

juce::Point<int> menuTopLeft (juce::Rectangle<float> area, float rangeDb, double centreHz, float gainDb, int editorWidth,
                              int editorHeight)
{
    constexpr int half = kMenuSize / 2;
    const auto nodeX = (int) GraphGeometry::freqToX (area, centreHz);
    const auto usable = area.getWidth() > 0.0f && area.getHeight() > 0.0f;
    // For a degenerate plot nodeY is taken as half, which makes the menu's top 0.
    const auto nodeY = usable ? (int) GraphGeometry::levelToY (area, gainDb, rangeDb) : half;

    // With nodeX 100, which is under half (130), x is 0. With nodeX 900 in a 1000 px editor, x is
    // min (770, 740) = 740, so the menu's right edge meets the editor's.
    const auto x = nodeX < half ? 0 : juce::jmin (nodeX - half, editorWidth - kMenuSize);
    const auto y = nodeY - half < 0 ? 0 : juce::jmin (nodeY - half, editorHeight - kMenuSize);
    return { x, y };
}
} // namespace GraphDragRules
