// Painting forwarders: the background painter draws around the children, the cards go over them.

#include "editor/LucentWeaverEditor.h"

#include "editor/OverlayCards.h"

void LucentWeaverEditor::paint (juce::Graphics& g)
{
    const EditorBackgroundContext context { getLocalBounds(), getHeight(), overlayMode, activeToggle.getBounds(), lookAndFeel };
    background.paint (g, context, [this] (juce::Graphics& gg, juce::Rectangle<int> block) { paintEQGraph (gg, block); });
}

void LucentWeaverEditor::paintEQGraph (juce::Graphics& g, juce::Rectangle<int>)
{
    // Stand-in until the graph is drawn: its well and the 0 dB line, in the rectangle that hit
    // tests will use as well.
    const auto area = graphArea;

    if (area.isEmpty())
        return;

    g.setColour (lookAndFeel.shade1);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (area.getX(), area.getCentreY(), area.getWidth(), 1.0f);
}

void LucentWeaverEditor::paintOverChildren (juce::Graphics& g)
{
    if (aboutVisible)
        OverlayCards::paintAboutCard (g, getLocalBounds(), lookAndFeel);
}
