#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorClock.h"

class WeaverLookAndFeel;

// The two-letter A/B switch: a left press asks for the other slot, a right press copies the
// current sound into the other slot. The thumb glides to the selected letter.
class AbSwitch : public juce::Component, public EditorClock::Timer, public juce::SettableTooltipClient
{
public:
    static constexpr int kAnimationMs = 16;

    // What a press asks of the owner.
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void abSlotChosen (int slot) = 0;
        virtual void abCopyRequested() = 0;
    };

    explicit AbSwitch (EditorClock& clock = EditorClock::real()) : EditorClock::Timer (clock) {}

    // Null: presses do nothing.
    Owner* owner = nullptr;
    // Source of the accent colour; nothing is drawn without it.
    const WeaverLookAndFeel* weaverLookAndFeel = nullptr;

    // Makes `slot` the selected letter and glides the thumb there.
    void showSlot (int slot);
    int getSelectedSlot() const noexcept { return selectedSlot; }
    float getPosition() const noexcept { return position; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    int selectedSlot = 0;
    float position = 0.0f;
};
