/*
 * Draws the undo or redo arrow. The arrow is a stroked arch over the button's centre with a small
 * filled triangle at one end, mirrored by direction, in a colour that follows the enabled, hover
 * and pressed states.
 */
#include "editor/history/HistoryButton.h"

#include "style/VelaPalette.h"

#include <cmath>

HistoryButton::HistoryButton (Direction d)
    : juce::Button (d == Direction::Undo ? "Undo" : "Redo"), direction (d)
{
    // The arrow never takes keyboard focus on a click, so keys stay with whichever component had
    // them.
    setWantsKeyboardFocus (false);
}

void HistoryButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced (3.0f);
    const auto colour = ! isEnabled() ? juce::Colour (VelaPalette::textDark)
                        : (highlighted || down) ? juce::Colour (VelaPalette::legendLit)
                                                : juce::Colour (VelaPalette::legend);

    // An arc over the top, ending in an arrowhead on the side the edit goes to.
    const auto cx = area.getCentreX(), cy = area.getCentreY() + 2.0f;
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.42f;
    juce::Path arc;
    // Angles run clockwise from twelve o'clock, so -1.9 to 1.9 rad is about 109 degrees either
    // side of the top: an arch open at the bottom.
    arc.addCentredArc (cx, cy, r, r, 0.0f, -1.9f, 1.9f, true);

    const auto sign = direction == Direction::Undo ? -1.0f : 1.0f;
    const auto tipAngle = 1.9f * sign;
    // Same clock-face convention as the arc (x from sin, y from minus cos), so the tip lands on
    // the arc's left end for undo and its right end for redo.
    const juce::Point<float> tip (cx + r * std::sin (tipAngle), cy - r * std::cos (tipAngle));

    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path head;
    // The apex is below the tip, so the head points downward off the arch's end.
    head.addTriangle (tip.translated (-3.5f, -2.0f), tip.translated (3.5f, -2.0f), tip.translated (0.0f, 2.5f));
    g.fillPath (head);
}
