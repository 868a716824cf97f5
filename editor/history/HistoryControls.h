#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/history/HistoryButton.h"

class EditHistory;
struct EditorLayout;

// Undo and redo in the editor: the header's two arrows (greyed while there is nothing to take
// back or bring back, followed on the poll), and Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y. The steps
// themselves are the processor's (plugin/EditHistory), so they outlive the window.
class HistoryControls
{
public:
    struct Hooks
    {
        std::function<void()> beforeStep;   // drags and key steps still open end first
        std::function<void()> afterStep;    // the sound changed: everything that shows it follows
    };

    HistoryControls (EditHistory&, Hooks);

    HistoryButton& undoButton() noexcept { return undoArrow; }
    HistoryButton& redoButton() noexcept { return redoArrow; }

    void place (const EditorLayout&);
    // The arrows follow what can be undone and redone; an idle editor repaints nothing for this.
    void poll();
    // The history's keys; true when the key was one of them.
    bool keyPressed (const juce::KeyPress&);

    void undo();
    void redo();

private:
    void step (bool undoing);

    EditHistory& history;
    Hooks hooks;
    HistoryButton undoArrow { HistoryButton::Direction::Undo }, redoArrow { HistoryButton::Direction::Redo };
};
