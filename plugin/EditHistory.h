#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "plugin/EngineSync.h"

// Undo and redo of the user's own edits: the recording of steps as the one write path
// (SettingsWriter) reports its writes, the steps kept, and their replay.
//
// A step is what one user action moved: the parameters, each with its value (normalised) before
// and after, the band routing when it moved, or an edit of something that is neither (an A/B
// slot), which the step puts back itself. A step opens at the first write and closes once no
// gesture, batch or Action is open any more. Host automation and state loads do not pass through
// the write path, so they are never recorded. Kept by the processor, so it outlives the editor;
// never saved with the project. Bounded in steps and in memory: the oldest steps go first. A new
// step clears what could be redone. Message thread only (forget() excepted).
class EditHistory
{
public:
    struct Change
    {
        int index;      // the parameter's index in the processor
        float before, after;
    };
    struct RoutingChange
    {
        EngineSync::Routing before, after;
    };
    struct Step
    {
        std::vector<Change> changes;
        std::optional<RoutingChange> routing;
        // For an edit that is not a parameter change: puts it back (true) or does it again.
        std::function<void (bool undoing)> restore;
        std::size_t restoreBytes = 0;

        bool empty() const noexcept { return changes.empty() && ! routing.has_value() && restore == nullptr; }
    };

    // What the history needs of the write path it records.
    struct Subject
    {
        // An edit is still open (a held gesture, a batch): the step waits for it to end.
        std::function<bool()> isEditing;
        // Ends the edits still open (a drag), so that they become a step of their own first.
        std::function<void()> endEdits;
        std::function<EngineSync::Routing()> currentRouting;
        // A replay wrote its parameters, and hands over the routing to restore when the step
        // moved it: the engines follow.
        std::function<void (const EngineSync::Routing* routing)> replayed;
    };

    static constexpr std::size_t kMaxSteps = 256;
    static constexpr std::size_t kMaxBytes = 4u << 20;

    // `processor`: whose parameters the steps hold, by index.
    EditHistory (juce::AudioProcessor& processor, Subject);

    // The write path reports: a write is about to happen (the step opens, reading every value,
    // unless it is open already), and a write, gesture or batch has ended (the step closes once
    // nothing is open).
    void editStarting();
    void editEnded();

    // Groups writes, and changes made beside the write path (an A/B switch), into one step; the
    // values are read when the outermost Action opens and when it closes.
    class Action
    {
    public:
        explicit Action (EditHistory&);
        ~Action();
        Action (const Action&) = delete;
        Action& operator= (const Action&) = delete;

    private:
        EditHistory& history;
    };

    // Records an edit that is not a parameter change (an A/B copy) as one step: `restore` puts it
    // back (true) or makes it again (false); `bytes` is what it holds, for the bound.
    void recordStep (std::function<void (bool undoing)> restore, std::size_t bytes);

    // Every parameter of the step goes back (or forth) inside its own gesture, then the routing.
    // A drag under way ends first, as a step of its own. False when there was nothing to do.
    bool undo();
    bool redo();
    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    // Forgets every step (a state load: undoing into another project would be wrong). Safe from
    // any thread: the message thread drops them before its next use.
    void forget() noexcept { stale.store (true); }

    std::size_t numSteps() const noexcept { return done.size(); }
    std::size_t bytes() const noexcept { return totalBytes; }
    static std::size_t bytesOf (const Step& step) noexcept;

private:
    struct Values
    {
        std::vector<float> parameters;
        EngineSync::Routing routing;
    };

    void read (Values&) const;
    void push (Step);
    bool replay (bool undoing);
    void dropIfStale() noexcept;

    Subject subject;
    // Every parameter by its processor index.
    std::vector<juce::RangedAudioParameter*> byIndex;
    int selectedIndex = -1;   // choosing a band alone is not an edit

    Values stepStart, stepEnd;
    bool stepOpen = false;
    bool replaying = false;
    int actionDepth = 0;

    std::deque<Step> done;
    std::vector<Step> undone;
    std::size_t totalBytes = 0;
    std::atomic<bool> stale { false };
};
