#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

#include "plugin/EditHistory.h"

class SettingsWriter;

// The keys that edit the selected band: Left and Right choose the band (Alt: the next shaped
// one), Up and Down move its gain by 0.5 dB (Shift: 0.1), Page Up and Down its Q by a quarter,
// Delete and Backspace reset it to flat. Choosing is not an edit; every other key is one gesture
// a press, and a key held down (its repeats) is one step of the history until it comes up.
class SelectedBandKeys
{
public:
    // `edited`: what the keys changed is shown (the sound, the selection).
    SelectedBandKeys (SettingsWriter&, std::function<void()> edited);

    // True when the key was one of these.
    bool keyPressed (const juce::KeyPress&);
    // A held key's step ends when the key comes up.
    void keyStateChanged (const std::function<bool (int keyCode)>& isKeyDown);
    // Ends the step of a key still held (the pointer acts, a gesture is closed).
    void endStep() noexcept { step.reset(); }

private:
    void chooseBand (int direction, bool shapedOnly);

    SettingsWriter& params;
    std::function<void()> edited;
    std::optional<EditHistory::Action> step;
    int stepCode = 0;
};
