#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The header's undo or redo button: a curved arrow (pointing back for undo, forth for redo),
// greyed while there is nothing to take back or bring back.
class HistoryButton : public juce::Button
{
public:
    enum class Direction { Undo, Redo };

    explicit HistoryButton (Direction);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    Direction direction;
};
