#include "editor/panels/BandListView.h"

#include "editor/panels/BandListRow.h"
#include "editor/panels/BandListing.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

LucentWeaverEditor::BandListView::BandListView()
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha (0.15f));
    addAndMakeVisible (viewport);

    rows.reserve ((size_t) WeaverEngine::kNumBands);
    bands.reserve ((size_t) WeaverEngine::kNumBands);
    scratch.reserve ((size_t) WeaverEngine::kNumBands);
    startTimer (kTimerMs);
}

LucentWeaverEditor::BandListView::~BandListView()
{
    // The parameters' gestures are their owner's to end: it may be gone by now.
    stopTimer();
}

LucentWeaverEditor::BandListView::Row* LucentWeaverEditor::BandListView::getRow (int index) const noexcept
{
    return index >= 0 && index < (int) rows.size() ? rows[(size_t) index].get() : nullptr;
}

std::array<juce::Rectangle<int>, 6> LucentWeaverEditor::BandListView::columnsFor (juce::Rectangle<int> r)
{
    const auto w = r.getWidth();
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

void LucentWeaverEditor::BandListView::refreshNow()
{
    scratch.clear();

    if (auto* engine = context.engine())
        BandListing::listedBands (*engine, scratch);

    if (scratch != bands)
    {
        // A drag cannot carry on in a row that now shows another band (or is gone): end it
        // with its gesture rather than leave the panel thinking it is still busy.
        if (dragging)
            cancelDrag();

        bands.swap (scratch);

        while (rows.size() > bands.size())
            rows.pop_back();

        while (rows.size() < bands.size())
        {
            auto row = std::make_unique<Row> (*this);
            content.addAndMakeVisible (*row);
            rows.push_back (std::move (row));
        }

        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k]->band != bands[k])
                rows[k]->assign (bands[k]);

        layoutContent();
        repaint();
    }

    const auto* engine = context.engine();

    for (auto& row : rows)
    {
        if (row->band < 0 || engine == nullptr)
            continue;

        if (row->sync (BandListing::read (*engine, row->band), context.isSelected (row->band)))
            row->repaint();
    }
}

void LucentWeaverEditor::BandListView::cancelDrag()
{
    for (auto& row : rows)
        row->abandonDrag();

    context.endGestures();
    dragging = false;
}

void LucentWeaverEditor::BandListView::finishDrag()
{
    context.endGestures();

    if (dragging)
    {
        dragging = false;
        // A band dragged to 0 dB leaves the list now, not at the next tick.
        refreshNow();
    }
}

void LucentWeaverEditor::BandListView::typeChosen (int band, int type)
{
    auto* engine = context.engine();

    if (engine == nullptr || band < 0 || band >= WeaverEngine::kNumBands
        || ! BandListing::isListed (engine->getBandFilterType (band), engine->getBandGain (band)))
        return;

    context.applyMenuType (band, type);

    for (auto& row : rows)
        if (row->band == band)
            row->repaint();
}

void LucentWeaverEditor::BandListView::resized()
{
    viewport.setBounds (0, kHeaderHeight, getWidth(), juce::jmax (0, getHeight() - kHeaderHeight));
    layoutContent();
}

void LucentWeaverEditor::BandListView::layoutContent()
{
    const auto width = juce::jmax (100, viewport.getWidth() - 10);
    content.setSize (width, juce::jmax (1, kRowHeight * (int) rows.size()));

    for (size_t k = 0; k < rows.size(); ++k)
        rows[k]->setBounds (0, kRowHeight * (int) k, width, kRowHeight);
}

void LucentWeaverEditor::BandListView::paint (juce::Graphics& g)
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

    const auto cells = columnsFor ({ 0, 0, content.getWidth(), juce::jmin (getHeight(), kHeaderHeight) });
    const char* titles[] = { "FREQ", "TYPE", "GAIN", "Q", "SLOPE" };

    g.setFont (WeaverLookAndFeel::getCustomLabelFont (7.5f));
    g.setColour (lnf->accent.withAlpha (0.5f));

    for (size_t i = 0; i < 5; ++i)
        g.drawText (BandListing::letterSpaced (titles[i]), cells[i + 1], juce::Justification::centred, false);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (4.0f, 17.0f, (float) content.getWidth() - 8.0f, 0.8f);
}

void LucentWeaverEditor::BandListView::visibilityChanged()
{
    // Hidden mid-drag (Tab, a mode switch): the drag cannot finish here any more.
    if (! isVisible() && dragging)
        cancelDrag();
}

void LucentWeaverEditor::BandListView::parentHierarchyChanged()
{
    if (getPeer() == nullptr && dragging)
        cancelDrag();
}

void LucentWeaverEditor::BandListView::timerCallback()
{
    if (isVisible() && ! dragging)
        refreshNow();
}
