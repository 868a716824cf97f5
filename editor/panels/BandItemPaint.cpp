/*
 * Paints the background that every band item shares and returns what it read: the values, the
 * selection and the accent. The caller draws its own text over that background with the same data,
 * and a nullopt tells it to draw nothing more.
 */
#include "editor/panels/BandItemPaint.h"

#include "editor/panels/BandPanelContext.h"
#include "style/WeaverLookAndFeel.h"

namespace BandItemPaint
{
std::optional<Item> begin (juce::Graphics& g, const BandPanelContext& context, int band, juce::Rectangle<int> bounds,
                           Orientation orientation)
{
    const auto* lnf = context.lookAndFeel;
    const auto* engine = context.engine();

    // A negative band marks an unassigned item.
    if (lnf == nullptr || engine == nullptr || band < 0)
        return std::nullopt;

    const Item item { BandListing::read (*engine, band), context.isSelected (band), lnf->accent };
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();
    const auto accent = item.accent;
    const auto row = orientation == Orientation::Row;

    if (item.selected)
    {
        // Rows fade the 10% accent from the left edge to clear at 80% of the width; columns fade
        // it from the bottom edge to clear at the top.
        const auto wash = row ? juce::ColourGradient (accent.withAlpha (0.1f), 0.0f, h * 0.5f, accent.withAlpha (0.0f), 0.8f * w, h * 0.5f, false)
                              : juce::ColourGradient (accent.withAlpha (0.1f), w * 0.5f, h, accent.withAlpha (0.0f), w * 0.5f, 0.0f, false);
        g.setGradientFill (wash);
        g.fillRect (bounds);
        g.setColour (accent.withAlpha (0.9f));
        if (row)
            g.fillRoundedRectangle (1.0f, 5.0f, 2.0f, h - 10.0f, 1.0f);
        else
            g.fillRoundedRectangle (5.0f, h - 2.5f, w - 10.0f, 2.0f, 1.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    if (row)
        g.fillRect (4.0f, h - 0.6f, w - 8.0f, 0.6f);
    else
        g.fillRect (w - 0.6f, 6.0f, 0.6f, h - 12.0f);

    return item;
}
} // namespace BandItemPaint
