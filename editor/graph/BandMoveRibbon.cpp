/*
 * Draws a wavy glowing ribbon between the curve points at two bands' frequencies, live during a
 * sideways drag and fading after release. startFade stores the ends and release time; paint takes
 * the drag ends from the context or else the stored ones, builds a 65-point path with pointAt,
 * strokes it three times, sweeps a bright head along it and scatters twelve particles. ribbonPhase
 * advances 0.008 per paint, so the motion runs at the paint rate.
 */
#include "editor/graph/BandMoveRibbon.h"

#include "editor/graph/GraphGeometry.h"
#include "engine/WeaverEngine.h"

#include <array>
#include <cmath>

namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr int kSegments = 64;

// Fractional part in [0, 1), negatives included: frac(-0.25) is 0.75.
float frac (float v) { return v - std::floor (v); }
} // namespace

void BandMoveRibbon::startFade (int from, int to, double nowMs) noexcept
{
    ribbonFrom = from;
    ribbonTo = to;
    ribbonStartMs = nowMs;
    ribbonLevel = 1.0f;
}

juce::Point<float> BandMoveRibbon::pointAt (juce::Point<float> a, juce::Point<float> b, float phase, int j)
{
    const auto d = b - a;
    const auto len = d.getDistanceFromOrigin();
    // Unit normal to the chord; a chord under 0.001 px gives a zero normal, so the ribbon
    // collapses to a straight line instead of dividing by zero.
    const auto n = len > 0.001f ? juce::Point<float> (-d.y, d.x) / len : juce::Point<float>();
    // Wave height grows with chord length, capped at 7 px: a 100 px chord swings 4.5 px.
    const auto amp = juce::jmin (7.0f, len * 0.045f);
    const auto t = (float) j / (float) kSegments;
    // A sine travelling with the phase, enveloped by sin(pi t) so both ends stay fixed on a and b.
    return a + d * t + n * (std::sin (kTwoPi * t - kTwoPi * phase) * amp * std::sin (kPi * t));
}

void BandMoveRibbon::paint (juce::Graphics& g, const GraphPaintContext& c,
                            const std::function<float (float, float)>& curveYAt)
{
    int from = -1, to = -1;
    float level = 0.0f;
    const auto live = c.dragBand >= 0 && c.dragOriginBand >= 0 && ! c.qDrag && c.dragBand != c.dragOriginBand;

    if (live)
    {
        ribbonLevel = 1.0f;
        level = 1.0f;
        from = c.dragOriginBand;
        to = c.dragBand;
    }
    else if (ribbonLevel > 0.0f)
    {
        // Linear fade from release: 50 ms after it the level is 0.75; past kFadeMs it goes
        // negative and the fade ends.
        level = (float) (1.0 - (c.nowMs - ribbonStartMs) / kFadeMs);

        if (level < 0.0f)
        {
            ribbonLevel = 0.0f;
            return;
        }

        level = juce::jmin (1.0f, level);
        // Held just above zero so the next paint still takes this branch until the time runs out.
        ribbonLevel = juce::jmax (level, 1.0e-6f);
        from = ribbonFrom;
        to = ribbonTo;
    }

    if (from < 0 || to < 0 || from == to || from >= WeaverEngine::kNumBands || to >= WeaverEngine::kNumBands)
        return;

    const auto& table = WeaverEngine::getBandTable();
    const auto x1 = GraphGeometry::freqToX (c.area, table[(size_t) from].frequency);
    const auto x2 = GraphGeometry::freqToX (c.area, table[(size_t) to].frequency);
    const juce::Point<float> a (x1, curveYAt (x1, c.zeroY())), b (x2, curveYAt (x2, c.zeroY()));
    const auto acc = c.accent;

    if (live)
    {
        g.setColour (acc.withAlpha (0.1f));
        g.fillEllipse (a.x - 5.5f, a.y - 5.5f, 11.0f, 11.0f);
        g.setColour (acc.withAlpha (0.3f));
        g.fillEllipse (a.x - 2.6f, a.y - 2.6f, 5.2f, 5.2f);
        g.setColour (acc.brighter (0.4f).withAlpha (0.5f));
        g.fillEllipse (a.x - 1.1f, a.y - 1.1f, 2.2f, 2.2f);
    }

    // Hops between neighbours too close to tell apart draw no ribbon.
    if (std::abs (x2 - x1) <= 6.0f)
        return;

    // One full cycle takes 125 paints.
    ribbonPhase += 0.008f;

    if (ribbonPhase > 1.0f)
        ribbonPhase -= 1.0f;

    // Squared level: at level 0.5 every stroke, highlight and particle is a quarter as strong.
    const auto L = level * level;
    std::array<juce::Point<float>, kSegments + 1> pts;
    juce::Path path;

    for (int j = 0; j <= kSegments; ++j)
    {
        pts[(size_t) j] = pointAt (a, b, ribbonPhase, j);

        if (j == 0)
            path.startNewSubPath (pts[0]);
        else
            path.lineTo (pts[(size_t) j]);
    }

    const auto stroke = [&] (float width) { return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    g.setColour (acc.withAlpha (L * 0.05f));
    g.strokePath (path, stroke (6.0f));
    g.setColour (acc.withAlpha (L * 0.09f));
    g.strokePath (path, stroke (2.8f));
    g.setColour (acc.brighter (0.15f).withAlpha (L * 0.16f));
    g.strokePath (path, stroke (1.1f));

    // The head crosses the ribbon one and a half times per phase cycle.
    const auto head = frac (1.5f * ribbonPhase);

    for (int j = 0; j < kSegments; ++j)
    {
        const auto t = ((float) j + 0.5f) / (float) kSegments;
        auto dist = std::abs (t - head);
        // Distance taken around the wrap, so a head at 0.05 still lights t = 0.95.
        dist = juce::jmin (dist, 1.0f - dist);
        const auto bright = L * std::exp (-90.0f * dist * dist) * 0.38f * std::sin (kPi * t);

        if (bright < 0.02f)
            continue;

        const juce::Line<float> segment (pts[(size_t) j], pts[(size_t) j + 1]);
        g.setColour (acc.withAlpha (bright * 0.4f));
        g.drawLine (segment, 3.2f);
        g.setColour (acc.brighter (0.5f).withAlpha (bright));
        g.drawLine (segment, 1.4f);
    }

    const auto d = b - a;
    const auto len = d.getDistanceFromOrigin();
    const auto n = len > 0.001f ? juce::Point<float> (-d.y, d.x) / len : juce::Point<float>();

    for (int p = 0; p < 12; ++p)
    {
        const auto phaseA = 2.2f * ribbonPhase + 0.31f * (float) p;
        const auto u = frac (phaseA);
        const auto base = 0.618034f * (float) p;
        // floor(phaseA) counts the particle's finished lives; each new life moves its spot along
        // the ribbon by 0.37, from a per-particle base spaced 0.618034 apart.
        const auto pos = frac (std::floor (phaseA) * 0.37f + base);
        const auto at = pts[(size_t) juce::jlimit (0, kSegments, (int) std::lround (64.0f * pos))];
        const auto side = (p % 2 == 0) ? 1.0f : -1.0f;
        // Fades in and out over its life u, and is dimmer toward the ribbon's ends.
        const auto alpha = (1.0f - 0.55f * u) * std::sin (kPi * u) * 0.34f * std::sin (kPi * pos) * L;

        if (alpha < 0.015f)
            continue;

        const auto radius = 0.5f * (1.0f - u) + 0.6f;
        // Even particles drift to one side and odd ones to the other, up to 9 px, with a 2 px
        // wobble.
        const auto offset = side * 9.0f * u + 2.0f * std::sin (kTwoPi * 1.5f * u + 7.0f * base);
        // Particles drift off the ribbon and rise as they age.
        const auto centre = at + n * (offset * std::sin (kPi * pos)) - juce::Point<float> (0.0f, 3.0f * u);
        g.setColour (acc.withAlpha (0.3f * alpha));
        g.fillEllipse (centre.x - 2.0f * radius, centre.y - 2.0f * radius, 4.0f * radius, 4.0f * radius);
        g.setColour (acc.brighter (0.7f).withAlpha (alpha));
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }
}
