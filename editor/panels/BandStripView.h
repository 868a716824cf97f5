#pragma once

#include "editor/panels/BandPanelView.h"

#include <memory>
#include <vector>

// Every shaped band as a console channel, side by side in band order: GAIN, FREQ, Q and SLOPE
// knobs under a type selector. Turning FREQ walks the band along the spectrum with its settings.
// Lists the same bands as the band list. A held knob is the drag: refreshNow() leaves it alone, and
// after cancelDrag() its further movement is ignored until it is released.
class BandStripView : public BandPanelView<BandStripView>,
                      private juce::ScrollBar::Listener
{
public:
    class Column;

    static constexpr int kColumnWidth = 116;

    explicit BandStripView (EditorClock& clock = EditorClock::real());
    ~BandStripView() override;

    int getNumColumns() const noexcept { return (int) columns.size(); }
    Column* getColumn (int index) const noexcept;

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    // Whether channels lie beyond the right (left) edge: that edge then fades out under a chevron,
    // so a channel cut by the edge reads as "scroll for more", not as a value ending mid-text.
    bool isCutAtRight() const noexcept;
    bool isCutAtLeft() const noexcept;

    static constexpr int kEdgeFadeWidth = 30;

private:
    friend class Column;
    friend class BandPanelView<BandStripView>;

    std::vector<std::unique_ptr<Column>>& items() noexcept { return columns; }
    void layoutContent();
    void finishDrag();
    void scrollBarMoved (juce::ScrollBar*, double) override;

    std::vector<std::unique_ptr<Column>> columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStripView)
};

extern template class BandPanelView<BandStripView>;
