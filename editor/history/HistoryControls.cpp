/*
 * Routes both arrows and the Ctrl shortcuts through one step routine. That routine closes open
 * edits, undoes or redoes, tells the editor, then re-reads what can be undone. poll() also runs at
 * construction so the arrows start in the right state.
 */
#include "editor/history/HistoryControls.h"

#include "editor/EditorLayout.h"
#include "plugin/EditHistory.h"

HistoryControls::HistoryControls (EditHistory& h, Hooks k) : history (h), hooks (std::move (k))
{
    undoArrow.onClick = [this] { undo(); };
    redoArrow.onClick = [this] { redo(); };
    poll();
}

void HistoryControls::place (const EditorLayout& l)
{
    undoArrow.setBounds (l.undoButton);
    redoArrow.setBounds (l.redoButton);
}

void HistoryControls::poll()
{
    // setEnabled repaints only when the state changes.
    undoArrow.setEnabled (history.canUndo());
    redoArrow.setEnabled (history.canRedo());
}

bool HistoryControls::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Ctrl+Alt combinations are left to other handlers.
    if (! mods.isCtrlDown() || mods.isAltDown())
        return false;

    // Lower-casing lets the key match whether its code arrives as 'Z' or 'z'; Shift turns Z into
    // redo.
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'z')
    {
        step (! mods.isShiftDown());
        return true;
    }
    if (code == 'y' && ! mods.isShiftDown())
    {
        redo();
        return true;
    }
    return false;
}

void HistoryControls::undo() { step (true); }
void HistoryControls::redo() { step (false); }

void HistoryControls::step (bool undoing)
{
    // beforeStep runs even when there is nothing to step; afterStep runs only when undo or redo
    // reports that the history moved.
    if (hooks.beforeStep)
        hooks.beforeStep();
    if (undoing ? history.undo() : history.redo())
        if (hooks.afterStep)
            hooks.afterStep();
    poll();
}
