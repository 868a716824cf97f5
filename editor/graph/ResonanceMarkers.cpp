/*
 * Turns the resonance finder's candidates into per-band marker strengths that ease in and out, and
 * draws them over the plot. setFindings sets a target strength for each band from its candidate's
 * prominence. Repeated ease calls move the shown strengths towards those targets, and paint draws
 * every band whose shown strength is above zero, plus a label for the hovered one. bandAt,
 * prominenceOf and cutGainDb search only the current candidate list, so a marker still fading out
 * after its finding vanished is drawn but cannot be hit.
 */
#include "editor/graph/ResonanceMarkers.h"

#include "editor/graph/GraphGeometry.h"
#include "engine/BandLimits.h"
#include "engine/FrequencyTable.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

#include <cmath>

namespace
{
double bandHz (int band)
{
    // The band is clamped into the table, so an out-of-range index reads the nearest end band.
    return WeaverEngine::getBandTable()[(size_t) juce::jlimit (0, ResonanceMarkers::kNumBands - 1, band)].frequency;
}

// 6 dB (the least a candidate stands out) is a short marker, 18 dB and more a full one.
float strengthOf (float prominenceDb)
{
    // Linear from 0.35 at 6 dB to 1.0 at 18 dB, then clamped: 12 dB gives 0.35 + 0.65 × 6 / 12 =
    // 0.675.
    return juce::jlimit (0.0f, 1.0f, 0.35f + 0.65f * (prominenceDb - 6.0f) / 12.0f);
}
} // namespace

void ResonanceMarkers::setFindings (const std::vector<ResonanceFinder::Candidate>& found)
{
    current = found;
    // Bands missing from the new findings get a zero target, so their markers ease out rather than
    // vanish. Out-of-range bands are ignored, and a band listed twice keeps the last candidate's
    // strength.
    target.fill (0.0f);
    for (const auto& c : found)
        if (c.band >= 0 && c.band < kNumBands)
            target[(size_t) c.band] = strengthOf (c.prominenceDb);
}

bool ResonanceMarkers::ease()
{
    bool moving = false;
    for (size_t b = 0; b < shown.size(); ++b)
    {
        const auto d = target[b] - shown[b];
        // Within 0.01 of the target the value snaps onto it. That step counts as movement only if
        // the snap changed something, so once every band sits on its target the call returns
        // false.
        if (std::abs (d) < 0.01f)
        {
            moving = moving || shown[b] != target[b];
            shown[b] = target[b];
            continue;
        }
        // Each call closes 35% of the gap: easing from 0 towards 1 gives 0.35, then 0.5775, then
        // about 0.725.
        shown[b] += kEase * d;
        moving = true;
    }
    return moving;
}

void ResonanceMarkers::clear()
{
    // Unlike an empty setFindings, this drops every marker at once with no easing.
    current.clear();
    target.fill (0.0f);
    shown.fill (0.0f);
    hovered = -1;
}

bool ResonanceMarkers::isEmpty() const noexcept
{
    // Tests the shown strengths rather than the targets, so markers still fading out keep this
    // false.
    for (const auto s : shown)
        if (s > 0.0f)
            return false;
    return true;
}

juce::Rectangle<float> ResonanceMarkers::markerBounds (juce::Rectangle<float> plot, int band, float strength)
{
    const auto x = GraphGeometry::freqToX (plot, bandHz (band));
    // The height runs from 14 px at strength 0 to 54 px at strength 1. The marker is 12 px wide,
    // centred on the band's x, and starts 22 px below the plot's top.
    const auto h = 14.0f + 40.0f * strength;
    return { x - 6.0f, plot.getY() + 22.0f, 12.0f, h };
}

int ResonanceMarkers::bandAt (juce::Rectangle<float> plot, juce::Point<float> p) const
{
    for (const auto& c : current)
        if (markerBounds (plot, c.band, juce::jmax (0.35f, shown[(size_t) c.band])).expanded (3.0f).contains (p))
            return c.band;
    return -1;
}

float ResonanceMarkers::prominenceOf (int band) const
{
    for (const auto& c : current)
        if (c.band == band)
            return c.prominenceDb;
    return 0.0f;
}

float ResonanceMarkers::cutGainDb (int band) const
{
    const auto step = BandLimits::kGainStepDb;
    // The cut is -0.75 × prominence, rounded to a multiple of kGainStepDb and then clamped. For
    // example, 12 dB gives -9 dB before rounding. A band with no current candidate gets a cut of
    // 0.
    return BandLimits::clampGain (std::round (-kCutShare * prominenceOf (band) / step) * step);
}

juce::String ResonanceMarkers::describe (int band) const
{
    const auto dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    return juce::String (FrequencyTable::bandName (band)) + dot + GraphGeometry::roundedFreqString (bandHz (band)) + " Hz" + dot
         + juce::String (juce::roundToInt (prominenceOf (band))) + " dB above its neighbours";
}

void ResonanceMarkers::paint (juce::Graphics& g, juce::Rectangle<float> plot, juce::Colour accent) const
{
    for (int b = 0; b < kNumBands; ++b)
    {
        const auto s = shown[(size_t) b];
        if (s <= 0.0f)
            continue;
        const auto r = markerBounds (plot, b, s);
        // Alpha grows with strength and is full from 0.6 up. The stem is 4 px wide at 35% of that
        // alpha; the head is a 9 px deep triangle across the full 12 px width.
        const auto colour = juce::Colour (VelaPalette::resonanceMarker).withMultipliedAlpha (juce::jmin (1.0f, 0.4f + s));
        g.setColour (colour.withMultipliedAlpha (0.35f));
        g.fillRoundedRectangle (r.withSizeKeepingCentre (4.0f, r.getHeight()), 2.0f);
        juce::Path head;
        head.addTriangle (r.getX(), r.getY(), r.getRight(), r.getY(), r.getCentreX(), r.getY() + 9.0f);
        g.setColour (colour);
        g.fillPath (head);
        if (b == hovered)
            g.drawRoundedRectangle (r.expanded (2.0f), 3.0f, 1.0f);
    }

    // The label shows only while the hovered marker is still visible. It sits 6 px under the
    // marker, shifted sideways to stay 2 px inside the plot's left and right edges.
    if (hovered >= 0 && shown[(size_t) hovered] > 0.0f)
    {
        const auto text = describe (hovered);
        const auto font = WeaverLookAndFeel::getValueFont (10.5f);
        const auto w = font.getStringWidthFloat (text) + 14.0f;
        const auto r = markerBounds (plot, hovered, shown[(size_t) hovered]);
        auto box = juce::Rectangle<float> (r.getCentreX() - w * 0.5f, r.getBottom() + 6.0f, w, 18.0f);
        box = box.withX (juce::jlimit (plot.getX() + 2.0f, plot.getRight() - w - 2.0f, box.getX()));
        g.setColour (juce::Colour (VelaPalette::graphPlate).withAlpha (0.92f));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (accent.withAlpha (0.9f));
        g.setFont (font);
        g.drawText (text, box, juce::Justification::centred, false);
    }
}
