#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

#include "editor/graph/StripSlots.h"

class WeaverEngine;
class SpectrumAnalyzer;

// Everything one paint of the graph reads, gathered by the graph view (GraphView): the graph
// layers never see the editor.
struct GraphPaintContext
{
    static constexpr int kNumBands = 121;

    juce::Rectangle<int> block;          // the graph block the plates fill
    juce::Rectangle<float> area;         // the plot: drawn here, hit-tested here
    float rangeDb = 12.0f;               // the plot spans +rangeDb .. -rangeDb
    float scale = 1.0f;                  // physical pixels per logical pixel, at least 0.5
    double nowMs = 0.0;
    juce::Colour accent;

    const WeaverEngine* engine = nullptr;        // the display engine
    const SpectrumAnalyzer* analyzer = nullptr;
    std::array<float, kNumBands> bandGains {};   // the gain parameters' values
    StripSlots stripSlotBands {};
    const std::array<bool, kNumBands>* vacatedBands = nullptr;
    const std::array<float, kNumBands>* bandGlow = nullptr;
    bool glowAnimating = false;

    int focusedBand = 0;
    int dragBand = -1;
    int dragOriginBand = -1;
    bool qDrag = false;                  // the drag in progress changes Q, not gain or place
    int hoveredBand = -1;
    bool interacting = false;            // a graph drag or a band panel drag is under way
    bool glAttached = false;
    float guiScale = 1.0f;
    bool isolate = false;
    bool qKnobDragging = false;
    bool spectrumIdle = true;
    int spectrumFrameCounter = 0;

    // The match's preview, while its card is open: the spectra (dB per band, drawn about their
    // median) and the fitted curve (dB per band); null where there is none.
    struct MatchPreview
    {
        const std::array<double, kNumBands>* reference = nullptr;
        const std::array<double, kNumBands>* track = nullptr;
        const std::array<double, kNumBands>* curve = nullptr;
    } match;

    // The resonance finder's markers, while FIND is on or they fade out; null otherwise.
    const class ResonanceMarkers* resonances = nullptr;

    float zeroY() const noexcept { return area.getCentreY(); }
};

namespace GraphPaint
{
// Physical pixels per logical pixel of a graphics context, at least 0.5.
float physicalScale (juce::Graphics&);

// Draws an image rendered at `density` pixels per logical pixel with its top left on whole
// physical pixels near `topLeft`, at full opacity whatever the context's colour.
void drawCached (juce::Graphics&, const juce::Image&, juce::Point<float> topLeft, float density, float physical,
                 juce::Graphics::ResamplingQuality = juce::Graphics::lowResamplingQuality);

// An ARGB image for `size` logical pixels at `density`, at least 1 x 1.
juce::Rectangle<int> imageSize (juce::Rectangle<float> size, float density);

// drawCached for the part `part` (in the image's pixels) of an image, where it lies in the whole.
void drawCachedPart (juce::Graphics&, const juce::Image&, juce::Rectangle<int> part, juce::Point<float> topLeft, float density,
                     float physical, juce::Graphics::ResamplingQuality = juce::Graphics::lowResamplingQuality);

// The inked rows of each slab of kSlabWidth columns of an ARGB image, left to right, leaving out
// slabs with nothing on them. A curve or a row of fills inks a narrow band that wanders up and
// down: its whole ink bounds are mostly transparent, which costs as much to blend as ink.
constexpr int kSlabWidth = 48;
std::vector<juce::Rectangle<int>> inkSlabs (const juce::Image&);

// Draws what an image holds, `slabs` being its inked slabs. With OpenGL the whole image goes, as
// one texture kept from frame to frame (a part would be a new texture, uploaded every frame); in
// software only the slabs, which draw the same pixels without blending the transparent rest.
void drawInked (juce::Graphics&, const juce::Image&, const std::vector<juce::Rectangle<int>>& slabs, juce::Point<float> topLeft,
                float density, float physical, bool openGL,
                juce::Graphics::ResamplingQuality = juce::Graphics::lowResamplingQuality);
} // namespace GraphPaint
