#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WeaverLookAndFeel;

// The round filter-type menu a right-click on a band opens, centred on its node: eight 45-degree
// wedges of a ring, one per filter type clockwise from 12 o'clock, each with its response glyph
// and name, and the band's frequency in the middle. One click chooses; a click elsewhere, Escape
// or losing focus closes it. However it closes, the owner hears of the dismissal exactly once: a
// click also takes the focus away, and that must not count as a second dismissal.
class RadialFilterMenu : public juce::Component
{
public:
    static constexpr int kSize = 260;
    static constexpr float kInnerRadius = 32.0f;
    static constexpr float kOuterRadius = 72.0f;
    static constexpr float kHitOuterRadius = 78.0f;
    static constexpr int kNumItems = 8;

    struct Owner
    {
        virtual ~Owner() = default;
        // A wedge was clicked: its filter type.
        virtual void filterTypeChosen (int type) = 0;
        // The menu closed (after a choice too), once.
        virtual void filterMenuDismissed() = 0;
    };

    RadialFilterMenu (int currentType, juce::String title, const WeaverLookAndFeel&, Owner* owner);

    // The wedge (filter type) under an offset from the centre, or -1 outside the hit ring.
    static int itemAt (juce::Point<float> offsetFromCentre) noexcept;
    // Where wedge k's label is drawn inside a menu of the given size (clamped, then nudged).
    static juce::Rectangle<float> labelBox (int k, float width, float height) noexcept;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;

    // Hides the menu and reports the dismissal, once.
    void dismiss();

    int getCurrentType() const noexcept { return currentType; }
    int getHoveredItem() const noexcept { return hoveredItem; }
    const juce::String& getTitle() const noexcept { return title; }

    // Null: choices and the dismissal go nowhere.
    Owner* owner = nullptr;

private:
    int hitItem (juce::Point<float> position) const noexcept;
    void paintWedge (juce::Graphics&, int k, juce::Point<float> centre, juce::Colour accent) const;

    const int currentType;
    const juce::String title;
    const WeaverLookAndFeel& lookAndFeel;
    int hoveredItem = -1;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadialFilterMenu)
};
