#pragma once

#include <juce_graphics/juce_graphics.h>

// The response glyph of each filter type, at any size: the nodes mark non-Bell bands with it and
// the type menu shows it on its wedges.
namespace FilterIcon
{
// The glyph's path centred on (x, y), spanning 2s across; empty for unknown types.
juce::Path makePath (float x, float y, int type, float s);

// Strokes the glyph with curved joints and rounded caps.
void paint (juce::Graphics&, float x, float y, int type, float s, juce::Colour, float lineWidth);
} // namespace FilterIcon
