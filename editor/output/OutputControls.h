#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KnobRow.h"
#include "editor/typing/ValueField.h"

class SettingsWriter;
class ValueTyping;
class WeaverLookAndFeel;
struct EditorLayout;

// What leaves the equaliser, on the left plate: MIX, the share of the equalised sound against the
// dry one (a drag is one held gesture and one step of the history; its readout takes a typed
// value), and ACTIVE, which switches the whole equaliser in or out. Both write through the one
// write path and show, on the poll, what their parameters hold (automation, presets, undo).
class OutputControls
{
public:
    OutputControls (SettingsWriter&, const WeaverLookAndFeel&, ValueTyping&);

    // Adds the knob, its title and readout, then the switch, to the editor in that order.
    void addTo (juce::Component& editor);
    void place (const EditorLayout&);
    void poll();
    // Re-renders the knob's cached image (after a scale change).
    void refreshImages();

    KnobRow::Knob& mixKnob() noexcept { return mix; }
    juce::ToggleButton& activeToggle() noexcept { return active; }
    ClickToType& mixReadoutClick() noexcept { return mixClick; }

private:
    void buildMix();

    SettingsWriter& params;
    const WeaverLookAndFeel& lookAndFeel;
    ValueTyping& typing;
    ClickToType mixClick; // before the knob whose readout it listens to, so it outlives it
    KnobRow::Knob mix;
    juce::ToggleButton active;
    bool mixDragging = false;
    float shownMix = -1.0f;
};
