/*
 * Keeps undo and redo for user edits by taking a full snapshot of every parameter value and the
 * band routing when a step opens, taking another when it closes, and storing only what differs
 * between the two. Action objects and the write path's gesture state decide when a step closes.
 * push() adds each step to `done`, clears `undone` and trims the oldest steps to stay within the
 * count and byte limits. replay() moves a step from one list to the other and writes its values
 * back through host gestures. forget() only raises an atomic flag; every message-thread entry
 * point clears the lists the next time it sees that flag.
 */
#include "plugin/EditHistory.h"

#include "plugin/ParameterIds.h"

#include <utility>

// Parameters that are not ranged leave null entries in byIndex, so read() records 0 for them and
// replay() skips them.
EditHistory::EditHistory (juce::AudioProcessor& processor, Subject s) : subject (std::move (s))
{
    for (auto* param : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            const auto index = ranged->getParameterIndex();
            if (index >= (int) byIndex.size())
                byIndex.resize ((size_t) index + 1, nullptr);
            byIndex[(size_t) index] = ranged;
            if (ranged->getParameterID() == ParamIDs::selectedBand)
                selectedIndex = index;
        }
}

EditHistory::Action::Action (EditHistory& h) : history (h)
{
    // The depth is raised before the step opens, and the destructor lowers it before editEnded(),
    // so only the outermost Action's end can close the step.
    ++history.actionDepth;
    history.editStarting();
}

EditHistory::Action::~Action()
{
    --history.actionDepth;
    history.editEnded();
}

void EditHistory::read (Values& into) const
{
    into.parameters.resize (byIndex.size());
    for (size_t i = 0; i < byIndex.size(); ++i)
        into.parameters[i] = byIndex[i] != nullptr ? byIndex[i]->getValue() : 0.0f;
    into.routing = subject.currentRouting();
}

void EditHistory::dropIfStale() noexcept
{
    if (stale.exchange (false))
    {
        done.clear();
        undone.clear();
        totalBytes = 0;
        stepOpen = false;
    }
}

void EditHistory::editStarting()
{
    dropIfStale();
    // Writes made during a replay, and writes made while a step is already open, do not take a new
    // snapshot; the step's start values stay those read before its first write.
    if (stepOpen || replaying)
        return;

    read (stepStart);
    stepOpen = true;
}

void EditHistory::editEnded()
{
    // When an Action or a gesture or batch is still open, this call does nothing and a later
    // editEnded() closes the step.
    if (! stepOpen || actionDepth > 0 || subject.isEditing())
        return;

    stepOpen = false;
    read (stepEnd);
    Step step;
    bool onlySelection = true;

    for (size_t i = 0; i < stepEnd.parameters.size(); ++i)
        if (stepStart.parameters[i] != stepEnd.parameters[i])
        {
            step.changes.push_back ({ (int) i, stepStart.parameters[i], stepEnd.parameters[i] });
            // onlySelection stays true only while every differing index is the selected band's. If
            // just the band choice moved, no step is pushed; if the band choice and a gain both
            // moved, the step keeps both changes.
            onlySelection = onlySelection && (int) i == selectedIndex;
        }

    if (! (stepStart.routing == stepEnd.routing))
    {
        step.routing = RoutingChange { stepStart.routing, stepEnd.routing };
        onlySelection = false;
    }

    // Choosing a band is not an edit; the selection travels with the steps that edit.
    if (! onlySelection)
        push (std::move (step));
}

void EditHistory::recordStep (std::function<void (bool undoing)> restore, std::size_t restoreBytes)
{
    dropIfStale();
    Step step;
    step.restore = std::move (restore);
    step.restoreBytes = restoreBytes;
    push (std::move (step));
}

std::size_t EditHistory::bytesOf (const Step& step) noexcept
{
    // The routing change lies inside the step itself.
    return sizeof (Step) + step.changes.size() * sizeof (Change) + step.restoreBytes;
}

void EditHistory::push (Step step)
{
    if (step.empty())
        return;

    // Steps that could have been redone still count in totalBytes, so their bytes are subtracted
    // before they are dropped.
    for (const auto& s : undone)
        totalBytes -= bytesOf (s);
    undone.clear();

    totalBytes += bytesOf (step);
    done.push_back (std::move (step));

    // The newest step is never dropped. A single step larger than kMaxBytes stays as the only
    // entry.
    while (done.size() > kMaxSteps || (totalBytes > kMaxBytes && done.size() > 1))
    {
        totalBytes -= bytesOf (done.front());
        done.pop_front();
    }
}

bool EditHistory::canUndo() const noexcept
{
    return ! stale.load() && ! done.empty();
}

bool EditHistory::canRedo() const noexcept
{
    return ! stale.load() && ! undone.empty();
}

bool EditHistory::undo() { return replay (true); }
bool EditHistory::redo() { return replay (false); }

bool EditHistory::replay (bool undoing)
{
    // A drag under way ends (and becomes a step) first.
    subject.endEdits();
    dropIfStale();

    if (undoing ? done.empty() : undone.empty())
        return false;

    // The step moves to the other list before it is replayed; it stays valid there.
    const Step* step = nullptr;
    if (undoing)
    {
        undone.push_back (std::move (done.back()));
        done.pop_back();
        step = &undone.back();
    }
    else
    {
        done.push_back (std::move (undone.back()));
        undone.pop_back();
        step = &done.back();
    }

    replaying = true;
    if (step->restore != nullptr)
        step->restore (undoing);

    const auto& changes = step->changes;
    for (size_t k = 0; k < changes.size(); ++k)
    {
        // Undoing writes the changes in reverse order; redoing writes them in recorded order.
        const auto& change = changes[undoing ? changes.size() - 1 - k : k];
        auto* p = change.index < (int) byIndex.size() ? byIndex[(size_t) change.index] : nullptr;
        if (p == nullptr)
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (undoing ? change.before : change.after);
        p->endChangeGesture();
    }

    const auto* routing = step->routing ? (undoing ? &step->routing->before : &step->routing->after) : nullptr;
    subject.replayed (routing);
    replaying = false;
    return true;
}
