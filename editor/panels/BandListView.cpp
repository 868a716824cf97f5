/*
 * Lays out and paints the band list. Rows are owned in a vector and stacked, 30 px each, in a
 * content component inside a viewport below an 18 px header. columnsFor gives the rows and the
 * header the same column split, so the titles line up with the values. finishDrag closes what a
 * row's drag opened and refreshes the list at once, which may rebuild the rows.
 */
#include "editor/panels/BandListView.h"

#include "editor/panels/BandListRow.h"
#include "editor/panels/BandListing.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

BandListView::BandListView (EditorClock& clock) : BandPanelView (true, clock)
{
    rows.reserve ((size_t) WeaverEngine::kNumBands);
}

// Defined here so the rows are destroyed where their type is complete.
BandListView::~BandListView() = default;

BandListView::Row* BandListView::getRow (int index) const noexcept
{
    return index >= 0 && index < (int) rows.size() ? rows[(size_t) index].get() : nullptr;
}

std::array<juce::Rectangle<int>, 6> BandListView::columnsFor (juce::Rectangle<int> r)
{
    const auto w = r.getWidth();
    // The marker takes up to 24 px, FREQ 24% and TYPE 20% of what remains, GAIN and Q a third each
    // of the rest, and SLOPE the remainder. For example, w = 400 gives 24, 90, 75, 70, 70 and 71.
    // The jmin guards keep every width non-negative when w is small.
    const auto m = juce::jmin (w, 24);
    const auto f = juce::jmin (juce::roundToInt (0.24 * (w - m)), w - m);
    const auto t = juce::jmin (juce::roundToInt (0.2 * (w - m)), w - m - f);
    const auto rest = w - m - f - t;
    const auto third = rest / 3;
    const auto g = juce::jmin (rest, third);
    const auto q = juce::jmin (rest - g, third);
    const int widths[6] = { m, f, t, g, q, rest - g - q };

    std::array<juce::Rectangle<int>, 6> cells;
    auto x = r.getX();

    for (size_t i = 0; i < cells.size(); ++i)
    {
        cells[i] = { x, r.getY(), widths[i], r.getHeight() };
        x += widths[i];
    }

    return cells;
}

void BandListView::finishDrag()
{
    // Gestures are ended even when the list was not flagged as dragging.
    context.endGestures();

    if (dragging)
    {
        dragging = false;
        // A band dragged to 0 dB leaves the list now, not at the next tick.
        refreshNow();
    }
}

void BandListView::resized()
{
    viewport.setBounds (0, kHeaderHeight, getWidth(), juce::jmax (0, getHeight() - kHeaderHeight));
    layoutContent();
}

void BandListView::layoutContent()
{
    const auto width = juce::jmax (100, viewport.getWidth() - 10);
    content.setSize (width, juce::jmax (1, kRowHeight * (int) rows.size()));

    for (size_t k = 0; k < rows.size(); ++k)
        rows[k]->setBounds (0, kRowHeight * (int) k, width, kRowHeight);
}

void BandListView::paint (juce::Graphics& g)
{
    auto* lnf = context.lookAndFeel;

    if (lnf == nullptr)
        return;

    if (rows.empty())
    {
        g.setColour (lnf->textDim);
        g.setFont (WeaverLookAndFeel::getValueFont (13.0f));
        g.drawText ("Shape a band on the graph and it appears here.", getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // The header is split at the content width, as the rows are, so each title sits over its
    // values.
    const auto cells = columnsFor ({ 0, 0, content.getWidth(), juce::jmin (getHeight(), kHeaderHeight) });
    const char* titles[] = { "FREQ", "TYPE", "GAIN", "Q", "SLOPE" };

    g.setFont (WeaverLookAndFeel::getCustomLabelFont (7.5f));
    g.setColour (lnf->accent.withAlpha (0.5f));

    for (size_t i = 0; i < 5; ++i)
        g.drawText (BandListing::letterSpaced (titles[i]), cells[i + 1], juce::Justification::centred, false);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (4.0f, 17.0f, (float) content.getWidth() - 8.0f, 0.8f);
}

template class BandPanelView<BandListView>;
