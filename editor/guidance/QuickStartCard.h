#pragma once

#include "editor/cards/CachedCardImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class WeaverLookAndFeel;

// The Quick Start card: every gesture and control on one page, over the dimmed editor. It opens
// from the header menu and closes with the next press anywhere.
namespace QuickStartCard
{
struct Row
{
    const char* gesture;
    const char* action;
};

struct Section
{
    const char* title;
    std::vector<Row> rows;
};

const std::vector<Section>& sections();

// 480 x 612, centred in the editor.
juce::Rectangle<int> cardBounds (juce::Rectangle<int> editorBounds);

// Where each section's title row and each row sits, top to bottom (editor coordinates).
struct Placement
{
    std::vector<juce::Rectangle<float>> titleRows;
    std::vector<juce::Rectangle<float>> gestureCells, actionCells;
    juce::Rectangle<float> footer;
};

Placement layout (juce::Rectangle<int> editorBounds);

// "BANDS" -> "B A N D S"
juce::String letterSpaced (const juce::String& title);

// The dimming and the card, drawn straight into g.
void paint (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel);

// The card alone (its glow, body and text) without the dimming.
void paintContent (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel);

// The card, cached as an image so the graph can repaint beneath it at the frame rate.
class Painter : public CachedCardImage
{
public:
    Painter() noexcept;
};
} // namespace QuickStartCard
