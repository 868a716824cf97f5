/*
 * Lays the band columns side by side in a horizontally scrolled content component, kColumnWidth
 * each, and paints a hint instead when there are none. While columns lie past either edge of the
 * viewport, paintOverChildren covers that edge with a fade and a chevron, and scrollBarMoved
 * repaints both edge strips so the fades follow the scroll position. The columns vector reaches
 * the BandPanelView base through the private items() accessor.
 */
#include "editor/panels/BandStripView.h"

#include "editor/panels/BandStripColumn.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

BandStripView::BandStripView (EditorClock& clock) : BandPanelView (false, clock)
{
    columns.reserve ((size_t) WeaverEngine::kNumBands);
    // The scrollbar listener lets scrollBarMoved redraw the edge fades; the destructor removes it
    // again.
    viewport.getHorizontalScrollBar().addListener (this);
}

// Defined here so the columns are destroyed where their type is complete.
BandStripView::~BandStripView()
{
    viewport.getHorizontalScrollBar().removeListener (this);
}

BandStripView::Column* BandStripView::getColumn (int index) const noexcept
{
    // Negative or too-large indices give nullptr rather than touching the vector.
    return index >= 0 && index < (int) columns.size() ? columns[(size_t) index].get() : nullptr;
}

void BandStripView::finishDrag()
{
    // dragging is cleared only after the gestures end and before refreshNow(), so the refresh runs
    // with no drag marked.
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
    // Keeps 9 px below the columns but never makes them shorter than 60 px: a 100 px viewport
    // gives 91 px columns, a 50 px one gives 60.
    const auto height = juce::jmax (60, viewport.getHeight() - 9);
    // At least 1 px wide even with no columns; five columns make 580 px.
    content.setSize (juce::jmax (1, kColumnWidth * (int) columns.size()), height);

    // Column k starts at x = 116 * k, so the third column (k = 2) sits at 232.
    for (size_t k = 0; k < columns.size(); ++k)
        columns[k]->setBounds (kColumnWidth * (int) k, 0, kColumnWidth, height);
}

void BandStripView::paint (juce::Graphics& g)
{
    auto* lnf = context.lookAndFeel;

    // The hint shows only when there are no columns and a look-and-feel is set.
    if (lnf == nullptr || ! columns.empty())
        return;

    g.setColour (juce::Colour (VelaPalette::infoText));
    g.setFont (WeaverLookAndFeel::getValueFont (13.0f));
    g.drawText ("Shape a band on the graph and its channel appears here.", getLocalBounds(), juce::Justification::centred,
                false);
}

bool BandStripView::isCutAtRight() const noexcept
{
    // With the view at x 0 and 400 px wide over 580 px of content, 400 < 580, so the right edge is
    // cut.
    return viewport.getViewPositionX() + viewport.getViewWidth() < content.getWidth();
}

bool BandStripView::isCutAtLeft() const noexcept
{
    return viewport.getViewPositionX() > 0;
}

void BandStripView::scrollBarMoved (juce::ScrollBar*, double)
{
    // The fades are drawn over the viewport: redraw the two edge bands they cover.
    const auto h = viewport.getViewHeight();
    // Only the two 30 px strips the fades cover are repainted, not the whole view.
    repaint (0, 0, kEdgeFadeWidth, h);
    repaint (getWidth() - kEdgeFadeWidth, 0, kEdgeFadeWidth, h);
}

void BandStripView::paintOverChildren (juce::Graphics& g)
{
    if (columns.empty())
        return;

    const auto h = (float) viewport.getViewHeight();
    const auto w = (float) kEdgeFadeWidth;
    const auto plate = juce::Colour (VelaPalette::stripEdge);
    const auto chevronColour = juce::Colour (VelaPalette::infoText);

    const auto edge = [&] (float x0, float x1, bool pointsRight)
    {
        // Fully the plate over the last few pixels, so nothing of a cut value shows at the edge.
        const auto solid = x1 + (x0 < x1 ? -6.0f : 6.0f);
        // x0 is the inner, transparent side and x1 the outer edge; the plate turns solid 6 px
        // before x1. On the right this runs from width - 30 to width - 6, on the left from 30 down
        // to 6.
        g.setGradientFill (juce::ColourGradient (plate.withAlpha (0.0f), x0, 0.0f, plate, solid, 0.0f, false));
        // jmin picks the left side of the strip whichever way the gradient runs.
        g.fillRect (juce::jmin (x0, x1), 0.0f, w, h);

        // The chevron is centred 9 px in from the outer edge, 6 px wide and 12 px tall, its tip on
        // dir's side.
        const auto cx = x1 + (pointsRight ? -9.0f : 9.0f);
        const auto dir = pointsRight ? 1.0f : -1.0f;
        juce::Path chevron;
        chevron.startNewSubPath (cx - 3.0f * dir, h * 0.5f - 6.0f);
        chevron.lineTo (cx + 3.0f * dir, h * 0.5f);
        chevron.lineTo (cx - 3.0f * dir, h * 0.5f + 6.0f);
        g.setColour (chevronColour);
        g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    if (isCutAtRight())
        edge ((float) getWidth() - w, (float) getWidth(), true);

    if (isCutAtLeft())
        edge (w, 0.0f, false);
}

// Explicit instantiation that matches the extern template declaration in the header, so the base's
// members are compiled here.
template class BandPanelView<BandStripView>;
