#pragma once

#include "editor/LucentWeaverEditor.h"
#include "editor/panels/BandPanelContext.h"

#include <memory>
#include <vector>

// Every shaped band as a console channel, side by side in band order: GAIN, FREQ, Q and SLOPE
// knobs under a type selector. Turning FREQ walks the band along the spectrum with its settings.
// Lists the same bands as the band list. Columns are built and dropped only by refreshNow(); the
// 33 ms timer leaves them alone while a knob is held.
class LucentWeaverEditor::BandStripView : public juce::Component,
                                          private juce::Timer
{
public:
    class Column;

    static constexpr int kColumnWidth = 116;
    static constexpr int kTimerMs = 33;

    BandStripView();
    ~BandStripView() override;

    BandPanelContext context;

    // Recomputes the shown bands and brings each column's knobs to its band's values, except a
    // knob the user is holding. Never writes a parameter.
    void refreshNow();

    bool isDragging() const noexcept { return dragging; }
    // Ends a knob drag still under way: its gestures close and the knob's further movement is
    // ignored until it is released.
    void cancelDrag();

    const std::vector<int>& getBands() const noexcept { return bands; }
    int getNumColumns() const noexcept { return (int) columns.size(); }
    Column* getColumn (int index) const noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    // A type chosen from the selector menu opened for `band`; dropped when the band is no
    // longer shown.
    void typeChosen (int band, int type);

    void resized() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    friend class Column;

    void timerCallback() override;
    void layoutContent();
    void finishDrag();

    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<Column>> columns;
    std::vector<int> bands, scratch;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStripView)
};
