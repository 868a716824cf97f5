#pragma once

#include "editor/panels/BandListView.h"
#include "editor/panels/BandListing.h"
#include "editor/panels/BandWalk.h"

// One band of the band list. Its values are the display engine's; a drag writes the parameter
// inside one gesture that closes on release.
class BandListView::Row : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    explicit Row (BandListView& owner);

    int getBand() const noexcept { return band; }

    int fieldAt (juce::Point<int>) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void showTypeMenu();

private:
    friend class BandListView;
    friend class BandPanelView<BandListView>;

    // Shows `newBand` from now on; its cached values are forgotten.
    void assign (int newBand);
    // Takes the values to paint; true when any of them changed.
    bool sync (const BandListing::BandValues& values, bool selected);
    // The drag stops here: the rest of the mouse movement is ignored.
    void abandonDrag() noexcept;
    void drawArrows (juce::Graphics&, juce::Rectangle<int> cell, float textWidth, int field, juce::Colour accent) const;

    BandListView& owner;
    int band = -1;
    float dragStartValue = 0.0f;
    int dragField = None;
    int hoverField = None;
    int dragDirection = 0;
    BandWalk walk;

    BandListing::BandValues cached { 1e9f, 1e9f, -1, 1e9f };
    bool cachedSelected = false;
};
