/*
 * Builds one glyph path per filter type from eight cases. Each is placed relative to the centre
 * (x, y) and half-width s, with height h = 0.6 s. paint() strokes the path and does nothing for an
 * unknown type, which yields an empty path. Since JUCE's y grows downwards, negative y offsets lie
 * above the centre line.
 */
#include "editor/graph/FilterIcon.h"

namespace FilterIcon
{
juce::Path makePath (float x, float y, int type, float s)
{
    // For s = 10, h = 6, so the Bell peaks 6 px above y.
    const auto h = 0.6f * s;
    juce::Path p;

    switch (type)
    {
        case 0: // Bell
            p.startNewSubPath (x - s, y);
            p.cubicTo (x - 0.5f * s, y, x - 0.3f * s, y - h, x, y - h);
            p.cubicTo (x + 0.3f * s, y - h, x + 0.5f * s, y, x + s, y);
            break;
        case 1: // Low Shelf
            // The low shelf starts raised by 0.7 h on the left and eases down to the baseline
            // between -0.3 s and +0.3 s. The high shelf below mirrors it.
            p.startNewSubPath (x - s, y - 0.7f * h);
            p.lineTo (x - 0.3f * s, y - 0.7f * h);
            p.cubicTo (x - 0.1f * s, y - 0.7f * h, x + 0.1f * s, y, x + 0.3f * s, y);
            p.lineTo (x + s, y);
            break;
        case 2: // High Shelf
            p.startNewSubPath (x - s, y);
            p.lineTo (x - 0.3f * s, y);
            p.cubicTo (x - 0.1f * s, y, x + 0.1f * s, y - 0.7f * h, x + 0.3f * s, y - 0.7f * h);
            p.lineTo (x + s, y - 0.7f * h);
            break;
        case 3: // High Cut
            // Each cut curve holds 0.3 h above the baseline on its pass side and falls to 0.5 h
            // below it at the outer edge.
            p.startNewSubPath (x - s, y - 0.3f * h);
            p.lineTo (x - 0.1f * s, y - 0.3f * h);
            p.cubicTo (x + 0.1f * s, y - 0.3f * h, x + 0.4f * s, y, x + s, y + 0.5f * h);
            break;
        case 4: // Low Cut
            p.startNewSubPath (x - s, y + 0.5f * h);
            p.cubicTo (x - 0.4f * s, y, x - 0.1f * s, y - 0.3f * h, x + 0.1f * s, y - 0.3f * h);
            p.lineTo (x + s, y - 0.3f * h);
            break;
        case 5: // Notch
            p.startNewSubPath (x - s, y);
            p.lineTo (x - 0.25f * s, y);
            // The notch dips 0.8 h below the baseline at the centre.
            p.lineTo (x, y + 0.8f * h);
            p.lineTo (x + 0.25f * s, y);
            p.lineTo (x + s, y);
            break;
        case 6: // Band Pass
            p.startNewSubPath (x - s, y + 0.3f * h);
            p.lineTo (x - 0.3f * s, y + 0.3f * h);
            p.lineTo (x, y - h);
            p.lineTo (x + 0.3f * s, y + 0.3f * h);
            p.lineTo (x + s, y + 0.3f * h);
            break;
        case 7: // All Pass
            // The all-pass glyph is a circle of diameter h, narrower than the 2 s the other glyphs
            // span.
            p.addEllipse (x - 0.5f * h, y - 0.5f * h, h, h);
            break;
        default:
            break;
    }

    return p;
}

void paint (juce::Graphics& g, float x, float y, int type, float s, juce::Colour colour, float lineWidth)
{
    const auto path = makePath (x, y, type, s);

    // An unknown type returns here before the colour is set.
    if (path.isEmpty())
        return;

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace FilterIcon
