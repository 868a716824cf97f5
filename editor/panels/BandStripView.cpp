#include "editor/panels/BandStripView.h"

#include "editor/panels/BandStripColumn.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

BandStripView::BandStripView (EditorClock& clock) : BandPanelView (false, clock)
{
    columns.reserve ((size_t) WeaverEngine::kNumBands);
}

// Defined here so the columns are destroyed where their type is complete.
BandStripView::~BandStripView() = default;

BandStripView::Column* BandStripView::getColumn (int index) const noexcept
{
    return index >= 0 && index < (int) columns.size() ? columns[(size_t) index].get() : nullptr;
}

void BandStripView::finishDrag()
{
    context.endGestures();
    dragging = false;
    refreshNow();
}

void BandStripView::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutContent();
}

void BandStripView::layoutContent()
{
    const auto height = juce::jmax (60, viewport.getHeight() - 9);
    content.setSize (juce::jmax (1, kColumnWidth * (int) columns.size()), height);

    for (size_t k = 0; k < columns.size(); ++k)
        columns[k]->setBounds (kColumnWidth * (int) k, 0, kColumnWidth, height);
}

void BandStripView::paint (juce::Graphics& g)
{
    auto* lnf = context.lookAndFeel;

    if (lnf == nullptr || ! columns.empty())
        return;

    g.setColour (lnf->textDim);
    g.setFont (WeaverLookAndFeel::getValueFont (13.0f));
    g.drawText ("Shape a band on the graph and its channel appears here.", getLocalBounds(), juce::Justification::centred,
                false);
}

template class BandPanelView<BandStripView>;
