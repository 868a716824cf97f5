#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WeaverLookAndFeel;

// A card over the dimmed editor that never changes while it is open, though the graph goes on
// repainting beneath it at the frame rate: the card is rendered once at the device pixel scale
// and blitted over the dimming, and rendered again only when the editor's size or scale changes.
class CachedCardImage
{
public:
    using CardBounds = juce::Rectangle<int> (*) (juce::Rectangle<int> editorBounds);
    using PaintContent = void (*) (juce::Graphics&, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel&);

    // dim fills the editor; paintContent draws the card (glow, body, text) around bounds' rectangle.
    CachedCardImage (juce::Colour dim, CardBounds bounds, PaintContent paintContent) noexcept
        : dimColour (dim), cardArea (bounds), drawCard (paintContent)
    {
    }

    void paint (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel);
    void invalidate() noexcept { image = {}; }
    bool isCached() const noexcept { return image.isValid(); }

    // How far a card's glow and shadow reach beyond it.
    static constexpr int kMargin = 20;

private:
    juce::Colour dimColour;
    CardBounds cardArea;
    PaintContent drawCard;

    juce::Image image;
    juce::Rectangle<int> area; // what the image covers, in editor coordinates
    float scale = 0.0f;
};
