#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

// The user's own edits, as steps that can be undone and redone. A step is the set of parameters
// one user action moved, each with its value (normalised) before and after, or an edit of
// something that is not a parameter (an A/B slot), which the step puts back itself. Kept by the
// processor, so it outlives the editor; never saved with the project. Bounded in steps and in
// memory: the oldest steps go first. A new step clears what could be redone. Message thread only.
class EditHistory
{
public:
    struct Change
    {
        int index;      // the parameter's index in the processor
        float before, after;
    };
    struct Step
    {
        std::vector<Change> changes;
        // For an edit that is not a parameter change: puts it back (true) or does it again.
        std::function<void (bool undoing)> restore;
        std::size_t restoreBytes = 0;

        bool empty() const noexcept { return changes.empty() && restore == nullptr; }
    };

    static constexpr std::size_t kMaxSteps = 256;
    static constexpr std::size_t kMaxBytes = 4u << 20;

    // Records a step; an empty one is ignored.
    void push (Step step);

    bool canUndo() const noexcept { return ! done.empty(); }
    bool canRedo() const noexcept { return ! undone.empty(); }

    // The step to undo (apply its `before` values) or redo (its `after` values); it moves to the
    // other list. Null when there is none. Valid until the history next changes.
    const Step* takeUndo();
    const Step* takeRedo();

    void clear() noexcept;

    std::size_t numSteps() const noexcept { return done.size(); }
    std::size_t bytes() const noexcept { return totalBytes; }

    static std::size_t bytesOf (const Step& step) noexcept
    {
        return sizeof (Step) + step.changes.size() * sizeof (Change) + step.restoreBytes;
    }

private:
    std::deque<Step> done;
    std::vector<Step> undone;
    std::size_t totalBytes = 0;
};
