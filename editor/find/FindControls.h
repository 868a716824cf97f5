#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/graph/ResonanceMarkers.h"

class InputTap;
class SettingsWriter;
struct EditorLayout;

// FIND: the header switch that sets the resonance finder listening to the input, the markers it
// puts on the graph (eased between findings, which come at most 10 times a second), the note a
// marker names under the pointer, and a press on a marker, which cuts its band (Alt: a notch) in
// one step of the history. The finder itself runs below the editor (analysis/ResonanceFinder,
// fed by the processor's InputTap); the switch follows it on the poll.
class FindControls
{
public:
    struct Hooks
    {
        std::function<juce::Rectangle<float>()> plot;   // where the graph draws (hit tests)
        std::function<void()> repaintPlot;
        std::function<void()> soundChanged;               // a cut was written
    };

    FindControls (InputTap&, SettingsWriter&, Hooks);

    juce::TextButton& button() noexcept { return findButton; }
    void place (const EditorLayout&);

    // The poll: the switch follows the finder, new findings become the markers' targets.
    void poll();
    // The pointer over the editor itself; `overPlot`: over the graph's plot, not a panel on it.
    void hover (juce::Point<float>, bool overPlot);
    // A press on a marker cuts its band (Alt: a notch); false when no marker is there.
    bool cutAt (juce::Point<float>, bool notch);

    // What the graph draws: the markers while FIND is on or while they fade out, else null.
    const ResonanceMarkers* markersToDraw() const noexcept;
    ResonanceMarkers& markers() noexcept { return resonanceMarkers; }

private:
    void clicked();
    void show (bool on);

    InputTap& tap;
    SettingsWriter& params;
    Hooks hooks;
    juce::TextButton findButton { "FIND" };
    ResonanceMarkers resonanceMarkers;
    unsigned findingsSeen = 0;
};
