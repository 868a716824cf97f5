#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "editor/cards/OverlayCards.h"
#include "editor/guidance/QuickStartCard.h"

class WeaverLookAndFeel;

// The cards over the editor, in one place: which are open and in what order (the last opened on
// top). The about and Quick Start cards are painted by the stack over the editor's children;
// the save card and the tutorial are components of their own that report here when they open
// and close. The stack is also the shield: while a painted card is open it covers every control,
// takes every press (a press on a hidden RESET would otherwise wipe every band) and closes the
// top painted card with it.
class CardStack : public juce::Component
{
public:
    enum class Card { About, QuickStart, Save, Tutorial };

    // `changed`: something opened or closed; the editor repaints and restacks.
    explicit CardStack (std::function<void()> changed);

    void open (Card);
    void close (Card);
    bool isOpen (Card) const noexcept;
    // Whether a painted card (about, Quick Start) is open: the shield is up.
    bool isPaintedCardOpen() const noexcept;
    // Closes the topmost painted card (the about card lies over the Quick Start card).
    void closeTopPaintedCard();

    // Paints the open painted cards over the editor, bottom first.
    void paintCards (juce::Graphics&, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel&);
    // Drops the cached card images (size or scale changed).
    void invalidate() noexcept;


    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    void changed();

    std::function<void()> onChanged;
    std::vector<Card> cards;
    OverlayCards::AboutCardPainter about;   // the graph repaints beneath it at the frame rate
    QuickStartCard::Painter quickStart;
};
