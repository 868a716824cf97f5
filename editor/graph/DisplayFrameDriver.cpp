/*
 * Each frame, frame() calls decide(), which first eases the per-band glow and then picks whether
 * the graph repaints. The end of an interaction always repaints. Dragging, animation or a pending
 * request repaint at most every 15 ms, and spectrum movement alone at most every 24 ms. throttle()
 * records the repaint time and clears the pending request, and frame() counts the repaints that
 * went through. Time comes only from Inputs.nowMs, and state carries across calls: lastGlowMs for
 * the easing, lastGraphRepaintMs for the throttle, and wasInteracting for the closing frame.
 */
#include "editor/graph/DisplayFrameDriver.h"

#include <cmath>

void DisplayFrameDriver::easeGlow (const Inputs& in)
{
    // The first frame has no earlier time, so it assumes a 16 ms step.
    auto exponent = -16.0 / 60.0;

    if (hasGlowTime)
    {
        const auto dt = in.nowMs - lastGlowMs;
        // The step is clamped to 1..100 ms so a stalled frame cannot snap the glow in one go. For
        // example, dt = 16 gives k = 1 - e^(-16/60) ≈ 0.23, moving each glow about 23% of the way
        // to its target.
        exponent = dt < 1.0 ? -1.0 / 60.0 : dt > 100.0 ? -100.0 / 60.0 : -dt / 60.0;
    }

    lastGlowMs = in.nowMs;
    hasGlowTime = true;

    // A 60 ms time constant whatever the frame rate.
    const auto k = (float) (1.0 - std::exp (exponent));
    glowAnimating = false;

    for (int i = 0; i < kNumBands; ++i)
    {
        auto& glow = bandGlow[(size_t) i];

        // The dragged band stays fully lit, with no easing.
        if (i == in.dragBand)
        {
            glow = 1.0f;
            continue;
        }

        const auto target = (i == in.hoveredBand || i == in.shownBand) ? 1.0f : 0.0f;
        glow += (target - glow) * k;

        // Snapping within 0.004 lets easing finish, so glowAnimating can fall to false and idle
        // frames stop asking for repaints.
        if (std::abs (target - glow) < 0.004f)
            glow = target;
        else
            glowAnimating = true;
    }
}

bool DisplayFrameDriver::throttle (double nowMs, double thresholdMs)
{
    // With the last repaint at 100 ms and a 15 ms threshold, a frame at 110 returns false and one
    // at 115 returns true. A refused request stays pending for the next slot.
    if (nowMs - lastGraphRepaintMs < thresholdMs)
        return false;

    lastGraphRepaintMs = nowMs;
    needsGraphRepaint = false;
    return true;
}

bool DisplayFrameDriver::frame (const Inputs& in)
{
    const auto repaint = decide (in);

    if (repaint)
        ++graphRepaints;

    return repaint;
}

bool DisplayFrameDriver::decide (const Inputs& in)
{
    easeGlow (in);
    spectrumIdle = in.spectrumOnFloor;

    const auto animate = in.dragOriginBand >= 0 || in.ribbonLevel > 0.0f || glowAnimating || in.curveAnimating;
    const auto interacting = in.dragBand >= 0 || in.listDragging;
    const auto countSpectrum = [&] { if (in.spectrumMoved) ++spectrumFrameCounter; };

    // Not laid out yet: keep counting, draw nothing.
    if (in.graphWidth <= 0.0f)
    {
        wasInteracting = interacting || in.stripDragging;
        countSpectrum();
        return false;
    }

    if (interacting)
    {
        wasInteracting = true;
        countSpectrum();
        return throttle (in.nowMs, kInteractThrottleMs);
    }

    if (wasInteracting)
    {
        if (in.stripDragging)
            return throttle (in.nowMs, kInteractThrottleMs);

        // The end of an interaction is always shown, whatever the throttle says.
        wasInteracting = false;
        lastGraphRepaintMs = in.nowMs;
        needsGraphRepaint = false;
        countSpectrum();
        return true;
    }

    wasInteracting = in.stripDragging;
    countSpectrum();

    if (in.stripDragging)
        return throttle (in.nowMs, kInteractThrottleMs);

    // With nothing changed, no repaint happens and the throttle time is left alone.
    if (! (in.spectrumMoved || needsGraphRepaint || animate))
        return false;

    return throttle (in.nowMs, (needsGraphRepaint || animate) ? kInteractThrottleMs : kSpectrumThrottleMs);
}
