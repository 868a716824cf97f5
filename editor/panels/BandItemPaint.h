#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "editor/panels/BandListing.h"

struct BandPanelContext;

// What every band item of the panels (a list row, a strip column) paints first: nothing without
// a look, an engine or a band; else the band's live values (a drag repaints the item long before
// the next refresh), and, when the band is selected, an accent wash with a marker bar, then the
// faint separator to the next item. Rows run across (marker on the left, separator below),
// columns stand up (marker below, separator on the right).
namespace BandItemPaint
{
enum class Orientation { Row, Column };

struct Item
{
    BandListing::BandValues values;
    bool selected = false;
    juce::Colour accent;
};

std::optional<Item> begin (juce::Graphics&, const BandPanelContext&, int band, juce::Rectangle<int> bounds, Orientation);
} // namespace BandItemPaint
