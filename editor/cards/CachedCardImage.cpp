/*
 * Paints the dimmed editor with a card over it, keeping the card as an image sized for the device
 * pixel scale. The image is redrawn only when it is missing, when the card's area changes, or when
 * the scale moves by more than 0.001.
 */
#include "editor/cards/CachedCardImage.h"

#include <cmath>

void CachedCardImage::paint (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    g.setColour (dimColour);
    g.fillRect (editorBounds);

    // The scale is kept at 0.5 or more, so a 380 × 252 area never yields an image smaller than 190
    // × 126.
    const float s = juce::jmax (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto wanted = cardArea (editorBounds).expanded (kMargin);

    if (! image.isValid() || area != wanted || std::abs (scale - s) > 0.001f)
    {
        area = wanted;
        scale = s;
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * s),
                             juce::roundToInt ((float) area.getHeight() * s), true);
        juce::Graphics ig (image);
        // Shifts the card's area to the image origin and scales to device pixels, so drawCard
        // works in editor coordinates.
        ig.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (s));
        drawCard (ig, editorBounds, lookAndFeel);
    }

    // The origin on the device pixel grid keeps the blit as sharp as drawing directly.
    const juce::Rectangle<float> target ((float) juce::roundToInt ((float) area.getX() * s) / s,
                                         (float) juce::roundToInt ((float) area.getY() * s) / s,
                                         (float) image.getWidth() / s, (float) image.getHeight() / s);
    g.setOpacity (1.0f); // an image takes the current colour's alpha, here the dimming's
    g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
}
