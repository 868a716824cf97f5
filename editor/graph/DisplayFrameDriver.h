#pragma once

#include <array>

// What happens on each display frame besides the analyzer step: the per-band glow easing and the
// decision whether the graph repaints now. Pure state and arithmetic on an injected time, so the
// editor's vertical-blank callback and its watchdog only gather inputs and act on the answer.
class DisplayFrameDriver
{
public:
    static constexpr int kNumBands = 121;
    static constexpr double kInteractThrottleMs = 15.0;
    static constexpr double kSpectrumThrottleMs = 24.0;

    struct Inputs
    {
        double nowMs = 0.0;
        bool spectrumMoved = false;    // the drawn spectrum would move by a visible amount
        bool spectrumOnFloor = true;   // nothing of the spectrum shows
        float graphWidth = 0.0f;
        int dragBand = -1;
        int dragOriginBand = -1;
        bool listDragging = false;
        bool stripDragging = false;
        float ribbonLevel = 0.0f;
        bool curveAnimating = false;
        int hoveredBand = -1;
        int shownBand = 0;
    };

    // Runs one frame; true when the graph should repaint now.
    bool frame (const Inputs&);

    // Anyone who changed what the graph shows asks for a repaint at the next throttle slot.
    void requestGraphRepaint() noexcept { needsGraphRepaint = true; }

    const std::array<float, kNumBands>& getBandGlow() const noexcept { return bandGlow; }
    std::array<float, kNumBands>& bandGlowForMoves() noexcept { return bandGlow; }
    bool isGlowAnimating() const noexcept { return glowAnimating; }
    bool isSpectrumIdle() const noexcept { return spectrumIdle; }
    int getSpectrumFrameCounter() const noexcept { return spectrumFrameCounter; }
    bool isRepaintPending() const noexcept { return needsGraphRepaint; }
    int getGraphRepaintCount() const noexcept { return graphRepaints; }

private:
    bool decide (const Inputs&);
    void easeGlow (const Inputs&);
    bool throttle (double nowMs, double thresholdMs);

    std::array<float, kNumBands> bandGlow {};
    double lastGlowMs = 0.0;
    bool hasGlowTime = false;
    double lastGraphRepaintMs = -1.0e9;
    bool needsGraphRepaint = false;
    bool wasInteracting = false;
    bool glowAnimating = false;
    bool spectrumIdle = true;
    int spectrumFrameCounter = 0;
    int graphRepaints = 0;
};
