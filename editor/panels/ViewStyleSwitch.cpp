/*
 * A button with one bool state, true while the console strip shows. A click flips it, updates the
 * tooltip, repaints and only then tells the owner. setState changes the same things but never
 * calls the owner, so syncing the switch from outside does not echo back. paintButton draws the
 * standard background and, given a WeaverLookAndFeel, a glyph of the other view.
 */
#include "editor/panels/ViewStyleSwitch.h"

#include "style/WeaverLookAndFeel.h"

ViewStyleSwitch::ViewStyleSwitch() : juce::Button ("viewStyle")
{
    // Every click goes through flip(), the only path that notifies the owner.
    onClick = [this] { flip(); };
    setTooltip (tooltipFor (state));
}

juce::String ViewStyleSwitch::tooltipFor (bool consoleStrip)
{
    return consoleStrip ? "Switch to the band list" : "Switch to the console strip";
}

void ViewStyleSwitch::setState (bool consoleStrip)
{
    state = consoleStrip;
    setTooltip (tooltipFor (state));
    repaint();
}

void ViewStyleSwitch::flip()
{
    setState (! state);

    // The owner is optional and already sees the new state and tooltip when it is called.
    if (owner != nullptr)
        owner->viewStyleFlipped (state);
}

void ViewStyleSwitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    if (weaverLookAndFeel == nullptr)
        return;

    // Accent while hovered or pressed, a brightened dim text colour otherwise.
    const auto glyph = highlighted || down ? weaverLookAndFeel->accent : weaverLookAndFeel->textDim.brighter (0.25f);
    // Centres the 9 by 8.5 px glyph: a 24 by 20 px button puts it at 7.5, 5.75.
    const auto ox = ((float) getWidth() - 9.0f) * 0.5f;
    const auto oy = ((float) getHeight() - 8.5f) * 0.5f;

    if (! state)
    {
        // The list shows: three faders, the strip a click brings.
        constexpr float knobAt[] = { 0.25f, 0.62f, 0.42f };

        for (int i = 0; i < 3; ++i)
        {
            // Faders sit 3.6 px apart; each knob sits at its fraction of the 8.5 px track.
            const auto x = ox + 1.0f + 3.6f * (float) i;
            g.setColour (glyph.withMultipliedAlpha (0.55f));
            g.fillRoundedRectangle (x - 0.55f, oy, 1.1f, 8.5f, 0.55f);
            g.setColour (glyph);
            g.fillEllipse (x - 1.5f, oy + 8.5f * knobAt[i] - 1.5f, 3.0f, 3.0f);
        }

        return;
    }

    // The strip shows: a bulleted list, the view a click brings.
    constexpr float lineWidth[] = { 7.0f, 5.2f, 6.2f };

    for (int i = 0; i < 3; ++i)
    {
        // Rows sit 3.1 px apart, each a bullet followed by a line of its own width.
        const auto y = oy + 1.0f + 3.1f * (float) i;
        g.setColour (glyph);
        g.fillEllipse (ox, y - 0.9f, 1.8f, 1.8f);
        g.setColour (glyph.withMultipliedAlpha (0.75f));
        g.fillRoundedRectangle (ox + 3.2f, y - 0.6f, lineWidth[i], 1.2f, 0.6f);
    }
}
