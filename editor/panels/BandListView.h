#pragma once

#include "editor/LucentWeaverEditor.h"
#include "editor/panels/BandPanelContext.h"

#include <array>
#include <memory>
#include <vector>

// Every shaped band as an editable row, in band order: click a row to select its band, drag
// FREQ, GAIN, Q or SLOPE vertically, double-click the gain to zero it, click TYPE for a menu.
// Rows are built and dropped only by refreshNow(); the 33 ms timer leaves them alone while a
// drag is under way, so a row keeps its identity for the whole drag.
class LucentWeaverEditor::BandListView : public juce::Component,
                                         private juce::Timer
{
public:
    class Row;

    static constexpr int kHeaderHeight = 18;
    static constexpr int kRowHeight = 30;
    static constexpr int kTimerMs = 33;

    // Hit-test codes of a row's cells.
    enum Field { None = 0, Gain = 1, Q = 2, Slope = 3, Freq = 4, Type = 5 };

    BandListView();
    ~BandListView() override;

    BandPanelContext context;

    // Recomputes the listed bands; rebuilds rows only when the list changed, and repaints a row
    // only when one of its painted values changed. Never writes a parameter.
    void refreshNow();

    bool isDragging() const noexcept { return dragging; }
    // Ends a drag still under way: its gestures close and its row ignores the rest of it.
    void cancelDrag();

    const std::vector<int>& getBands() const noexcept { return bands; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    Row* getRow (int index) const noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    // Marker, FREQ, TYPE, GAIN, Q, SLOPE: the cells of a row (or the header) of bounds r.
    static std::array<juce::Rectangle<int>, 6> columnsFor (juce::Rectangle<int> r);

    // A type chosen from the TYPE menu opened for `band`. The band may have left the list while
    // the menu was open; then the choice is dropped.
    void typeChosen (int band, int type);

    void resized() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    friend class Row;

    void timerCallback() override;
    void layoutContent();
    void beginDrag() noexcept { dragging = true; }
    void finishDrag();

    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<int> bands, scratch;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandListView)
};
