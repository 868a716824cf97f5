#pragma once

#include "editor/panels/BandPanelView.h"

#include <array>
#include <memory>
#include <vector>

// Every shaped band as an editable row, in band order: click a row to select its band, drag
// FREQ, GAIN, Q or SLOPE vertically, double-click the gain to zero it, click TYPE for a menu.
class BandListView : public BandPanelView<BandListView>
{
public:
    class Row;

    static constexpr int kHeaderHeight = 18;
    static constexpr int kRowHeight = 30;

    // Hit-test codes of a row's cells.
    enum Field { None = 0, Gain = 1, Q = 2, Slope = 3, Freq = 4, Type = 5 };

    explicit BandListView (EditorClock& clock = EditorClock::real());
    ~BandListView() override;

    int getNumRows() const noexcept { return (int) rows.size(); }
    Row* getRow (int index) const noexcept;

    // Marker, FREQ, TYPE, GAIN, Q, SLOPE: the cells of a row (or the header) of bounds r.
    static std::array<juce::Rectangle<int>, 6> columnsFor (juce::Rectangle<int> r);

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    friend class Row;
    friend class BandPanelView<BandListView>;

    std::vector<std::unique_ptr<Row>>& items() noexcept { return rows; }
    void layoutContent();
    void beginDrag() noexcept { dragging = true; }
    void finishDrag();

    std::vector<std::unique_ptr<Row>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandListView)
};

extern template class BandPanelView<BandListView>;
