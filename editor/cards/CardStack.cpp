#include "editor/cards/CardStack.h"

#include <algorithm>

namespace
{
bool isPainted (CardStack::Card c) noexcept
{
    return c == CardStack::Card::About || c == CardStack::Card::QuickStart;
}
} // namespace

CardStack::CardStack (std::function<void()> changed) : onChanged (std::move (changed))
{
    setInterceptsMouseClicks (true, false);
}

void CardStack::open (Card card)
{
    // The Quick Start card is rendered afresh each time it opens.
    if (card == Card::QuickStart)
        quickStart.invalidate();

    cards.erase (std::remove (cards.begin(), cards.end(), card), cards.end());
    cards.push_back (card);
    changed();
}

void CardStack::close (Card card)
{
    if (! isOpen (card))
        return;

    cards.erase (std::remove (cards.begin(), cards.end(), card), cards.end());

    // Let go of the image while the card is closed.
    if (card == Card::QuickStart)
        quickStart.invalidate();

    changed();
}

bool CardStack::isOpen (Card card) const noexcept
{
    return std::find (cards.begin(), cards.end(), card) != cards.end();
}

bool CardStack::isPaintedCardOpen() const noexcept
{
    return std::any_of (cards.begin(), cards.end(), isPainted);
}

void CardStack::closeTopPaintedCard()
{
    // One press closes one card: the about card lies over the Quick Start card.
    if (isOpen (Card::About))
        close (Card::About);
    else if (isOpen (Card::QuickStart))
        close (Card::QuickStart);
}

void CardStack::paintCards (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    // The about card goes over the Quick Start card, whichever opened first.
    if (isOpen (Card::QuickStart))
        quickStart.paint (g, editorBounds, lookAndFeel);
    if (isOpen (Card::About))
        about.paint (g, editorBounds, lookAndFeel);
}

void CardStack::invalidate() noexcept
{
    about.invalidate();
    quickStart.invalidate();
}

void CardStack::mouseDown (const juce::MouseEvent&)
{
    closeTopPaintedCard();
}

void CardStack::changed()
{
    setVisible (isPaintedCardOpen());
    if (onChanged)
        onChanged();
}
