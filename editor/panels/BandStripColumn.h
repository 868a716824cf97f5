#pragma once

#include "editor/panels/BandListing.h"
#include "editor/panels/BandStripView.h"
#include "editor/panels/BandWalk.h"

#include <array>

// One console channel: a band's type selector and its GAIN, FREQ, Q and SLOPE knobs. A knob drag
// writes its parameter inside one gesture that closes on release.
class BandStripView::Column : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    enum Cell { GainCell = 0, FreqCell, QCell, SlopeCell };

    explicit Column (BandStripView& owner);
    ~Column() override;

    int getBand() const noexcept { return band; }

    juce::Slider gainKnob, freqKnob, qKnob, slopeKnob;

    juce::Rectangle<int> getTypeArea() const noexcept { return typeArea; }
    juce::Rectangle<int> getLabelArea (Cell c) const noexcept { return labelAreas[(size_t) c]; }
    juce::Rectangle<int> getValueArea (Cell c) const noexcept { return valueAreas[(size_t) c]; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // A click on a value under a knob types it in.
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void showTypeMenu();

private:
    friend class BandStripView;
    friend class BandPanelView<BandStripView>;

    void assign (int newBand);
    // Brings the knobs to these values (not one the user holds); true when anything changed.
    bool sync (const BandListing::BandValues& values, bool selected);
    void abandonDrag() noexcept;

    void setUpKnob (juce::Slider&, Cell);
    void dragStarted (juce::Slider&);
    void dragEnded();
    void valueChanged (Cell);
    void walkTo (int target);
    bool isHeld (const juce::Slider&) const;
    void setKnob (juce::Slider&, double value);

    BandStripView& owner;
    int band = -1;
    juce::Rectangle<int> typeArea;
    std::array<juce::Rectangle<int>, 4> labelAreas, valueAreas;
    bool hover = false;
    bool syncing = false;
    juce::Slider* heldKnob = nullptr;
    bool ignoreUntilRelease = false;   // the drag was ended from outside; its rest is ignored
    BandWalk walk;

    BandListing::BandValues cached { 1e9f, 1e9f, -1, 1e9f };
    int cachedBand = -1;
    bool cachedSelected = false;
};
