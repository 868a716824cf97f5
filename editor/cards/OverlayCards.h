#pragma once

#include "editor/cards/CachedCardImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WeaverLookAndFeel;

// The modal cards drawn over the editor (about, Quick Start, save preset) share one body, one
// title style and one separator. The editor paints the cards over its children and, while one is
// open, lets it take every press; the rectangles below are where the cards sit.
namespace OverlayCards
{
// A card's glow, shadow, body, rim and sheen.
void paintOverlayCard (juce::Graphics& g, juce::Rectangle<float> card, const WeaverLookAndFeel& lookAndFeel);

// text centred in box: on whole pixels horizontally, its capital height on a half pixel vertically.
void paintOverlayTitle (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, float size);

// A thin horizontal line that fades out towards both ends.
void paintOverlaySeparator (juce::Graphics& g, float centreX, float y, float halfLength,
                            const WeaverLookAndFeel& lookAndFeel);

// The about card: 340 x 296, centred in the editor.
juce::Rectangle<int> aboutCardBounds (juce::Rectangle<int> editorBounds);
void paintAboutCard (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel);

// The about card's glow, body and text without the dimming (drawn beneath it by the caller).
void paintAboutCardContent (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel);

// The about card, cached as an image so the graph can repaint beneath it at the frame rate.
class AboutCardPainter : public CachedCardImage
{
public:
    AboutCardPainter() noexcept;
};

// The save card's dimming, body and title; the editor paints the card's controls over it.
void paintSaveCardBackdrop (juce::Graphics& g, juce::Rectangle<int> editorBounds, juce::Rectangle<int> card,
                            const WeaverLookAndFeel& lookAndFeel);
} // namespace OverlayCards
