/*
 * Paints a nearly opaque rounded well with a faint white outline and lets every mouse event pass
 * through.
 */
#include "editor/panels/VelaBandPanel.h"

#include "style/VelaPalette.h"

VelaBandPanel::VelaBandPanel()
{
    setInterceptsMouseClicks (false, false);
}

void VelaBandPanel::paint (juce::Graphics& g)
{
    // The half-pixel inset keeps the 1 px outline inside the bounds.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                                    juce::jmax (0.0f, (float) getHeight() - 1.0f));
    g.setColour (juce::Colour (VelaPalette::toggleWell).withAlpha (0.94f));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}
