#pragma once

#include "editor/panels/BandPanelView.h"

#include <memory>
#include <vector>

// Every shaped band as a console channel, side by side in band order: GAIN, FREQ, Q and SLOPE
// knobs under a type selector. Turning FREQ walks the band along the spectrum with its settings.
// Lists the same bands as the band list. A held knob is the drag: refreshNow() leaves it alone, and
// after cancelDrag() its further movement is ignored until it is released.
class BandStripView : public BandPanelView<BandStripView>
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

private:
    friend class Column;
    friend class BandPanelView<BandStripView>;

    std::vector<std::unique_ptr<Column>>& items() noexcept { return columns; }
    void layoutContent();
    void finishDrag();

    std::vector<std::unique_ptr<Column>> columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStripView)
};

extern template class BandPanelView<BandStripView>;
