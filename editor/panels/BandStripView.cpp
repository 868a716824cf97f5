#include "editor/panels/BandStripView.h"

#include "editor/panels/BandListing.h"
#include "editor/panels/BandStripColumn.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

LucentWeaverEditor::BandStripView::BandStripView()
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (false, true);
    viewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha (0.15f));
    addAndMakeVisible (viewport);

    columns.reserve ((size_t) WeaverEngine::kNumBands);
    bands.reserve ((size_t) WeaverEngine::kNumBands);
    scratch.reserve ((size_t) WeaverEngine::kNumBands);
    startTimer (kTimerMs);
}

LucentWeaverEditor::BandStripView::~BandStripView()
{
    // The parameters' gestures are their owner's to end: it may be gone by now.
    stopTimer();
}

LucentWeaverEditor::BandStripView::Column* LucentWeaverEditor::BandStripView::getColumn (int index) const noexcept
{
    return index >= 0 && index < (int) columns.size() ? columns[(size_t) index].get() : nullptr;
}

void LucentWeaverEditor::BandStripView::refreshNow()
{
    scratch.clear();

    if (auto* engine = context.engine())
        BandListing::listedBands (*engine, scratch);

    if (scratch != bands)
    {
        // A held knob cannot carry on in a column that now shows another band (or is gone).
        if (dragging)
            cancelDrag();

        bands.swap (scratch);

        while (columns.size() > bands.size())
            columns.pop_back();

        while (columns.size() < bands.size())
        {
            auto column = std::make_unique<Column> (*this);
            content.addAndMakeVisible (*column);
            columns.push_back (std::move (column));
        }

        for (size_t k = 0; k < columns.size(); ++k)
            if (columns[k]->band != bands[k])
                columns[k]->assign (bands[k]);

        layoutContent();
        repaint();
    }

    const auto* engine = context.engine();

    for (auto& column : columns)
    {
        if (column->band < 0 || engine == nullptr)
            continue;

        if (column->sync (BandListing::read (*engine, column->band), context.isSelected (column->band)))
            column->repaint();
    }
}

void LucentWeaverEditor::BandStripView::cancelDrag()
{
    for (auto& column : columns)
        column->abandonDrag();

    context.endGestures();
    dragging = false;
}

void LucentWeaverEditor::BandStripView::finishDrag()
{
    context.endGestures();
    dragging = false;
    refreshNow();
}

void LucentWeaverEditor::BandStripView::typeChosen (int band, int type)
{
    auto* engine = context.engine();

    if (engine == nullptr || band < 0 || band >= WeaverEngine::kNumBands
        || ! BandListing::isListed (engine->getBandFilterType (band), engine->getBandGain (band)))
        return;

    context.applyMenuType (band, type);

    for (auto& column : columns)
        if (column->band == band)
            column->repaint();
}

void LucentWeaverEditor::BandStripView::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutContent();
}

void LucentWeaverEditor::BandStripView::layoutContent()
{
    const auto height = juce::jmax (60, viewport.getHeight() - 9);
    content.setSize (juce::jmax (1, kColumnWidth * (int) columns.size()), height);

    for (size_t k = 0; k < columns.size(); ++k)
        columns[k]->setBounds (kColumnWidth * (int) k, 0, kColumnWidth, height);
}

void LucentWeaverEditor::BandStripView::paint (juce::Graphics& g)
{
    auto* lnf = context.lookAndFeel;

    if (lnf == nullptr || ! columns.empty())
        return;

    g.setColour (lnf->textDim);
    g.setFont (WeaverLookAndFeel::getValueFont (13.0f));
    g.drawText ("Shape a band on the graph and its channel appears here.", getLocalBounds(), juce::Justification::centred,
                false);
}

void LucentWeaverEditor::BandStripView::visibilityChanged()
{
    if (! isVisible() && dragging)
        cancelDrag();
}

void LucentWeaverEditor::BandStripView::parentHierarchyChanged()
{
    if (getPeer() == nullptr && dragging)
        cancelDrag();
}

void LucentWeaverEditor::BandStripView::timerCallback()
{
    if (isVisible() && ! dragging)
        refreshNow();
}
