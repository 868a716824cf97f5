#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WeaverLookAndFeel;

// The small button that flips the band panel between the band list and the console strip. Its
// glyph always shows the view a click switches to: three faders while the list shows, a
// bulleted list while the strip shows.
class ViewStyleSwitch : public juce::Button
{
public:
    ViewStyleSwitch();

    // Set by the editor; without it only the background is drawn.
    void setLookAndFeelPointer (WeaverLookAndFeel* lnf) noexcept { weaverLookAndFeel = lnf; }

    // true: the console strip shows. Sets the tooltip to match; does not tell the owner.
    void setState (bool consoleStrip);
    bool getState() const noexcept { return state; }

    static juce::String tooltipFor (bool consoleStrip);

    struct Owner
    {
        virtual ~Owner() = default;
        // After every flip by a click, with the new state.
        virtual void viewStyleFlipped (bool consoleStrip) = 0;
    };
    Owner* owner = nullptr;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void flip();

    WeaverLookAndFeel* weaverLookAndFeel = nullptr;
    bool state = true;
};
