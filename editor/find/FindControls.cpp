/*
 * Connects the FIND toggle to the input tap's finder and turns its findings into graph markers.
 * poll() keeps the toggle in step with the tap and takes new findings only when the tap's sequence
 * number moves. It also eases the markers on every call and repaints the plot while they move.
 * hover and cutAt act only while the finder is on. A cut rewrites one band's settings and selects
 * that band within a single history action.
 */
#include "editor/find/FindControls.h"

#include "analysis/InputTap.h"
#include "editor/EditorLayout.h"
#include "plugin/SettingsWriter.h"

FindControls::FindControls (InputTap& t, SettingsWriter& w, Hooks h) : tap (t), params (w), hooks (std::move (h))
{
    // The button flips its own toggle before onClick runs, so clicked() reads the new state.
    findButton.setClickingTogglesState (true);
    show (tap.isFinding());
    findButton.onClick = [this] { clicked(); };
}

void FindControls::place (const EditorLayout& l)
{
    findButton.setBounds (l.findButton);
}

void FindControls::show (bool on)
{
    // Lit in the accent while the finder listens (the look and feel reads the toggle).
    findButton.setToggleState (on, juce::dontSendNotification);
}

void FindControls::clicked()
{
    const bool on = findButton.getToggleState();
    show (on);
    tap.setFinding (on);
    if (! on)
    {
        // Switching off clears the markers and any hovered marker at once.
        resonanceMarkers.setFindings ({});
        resonanceMarkers.setHovered (-1);
    }
    // Findings already out when the switch turns on count as seen, so poll() waits for the next
    // ones.
    findingsSeen = tap.findingsSequence();
    hooks.repaintPlot();
}

void FindControls::poll()
{
    if (findButton.getToggleState() != tap.isFinding())
        show (tap.isFinding());
    // New findings come at most 10 times a second; the markers ease between them.
    if (tap.isFinding() && tap.findingsSequence() != findingsSeen)
    {
        findingsSeen = tap.findingsSequence();
        resonanceMarkers.setFindings (tap.findings());
    }
    // Easing runs even after FIND is off, so cleared markers can fade; the plot repaints only when
    // ease() returns true.
    if (resonanceMarkers.ease())
        hooks.repaintPlot();
}

void FindControls::hover (juce::Point<float> position, bool overPlot)
{
    if (! tap.isFinding())
        return;

    // A marker names its note under the pointer.
    const auto marker = overPlot ? resonanceMarkers.bandAt (hooks.plot(), position) : -1;
    if (marker != resonanceMarkers.getHovered())
    {
        resonanceMarkers.setHovered (marker);
        hooks.repaintPlot();
    }
}

bool FindControls::cutAt (juce::Point<float> position, bool notch)
{
    if (! tap.isFinding())
        return false;
    const auto band = resonanceMarkers.bandAt (hooks.plot(), position);
    if (band < 0)
        return false;

    // One gesture per setting, one step of the history.
    const EditHistory::Action step (params.history());
    EngineSync::Band cut = params.bandSettings (band);
    cut.type = notch ? BandLimits::Notch : BandLimits::Bell;
    // A bell takes the marker's cut depth, while a notch keeps the band's existing gain.
    cut.q = ResonanceMarkers::kCutQ;
    if (! notch)
        cut.gainDb = resonanceMarkers.cutGainDb (band);
    params.setBand (band, cut, false);
    // The cut band also becomes the selected band, in the same history step.
    params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
    hooks.soundChanged();
    return true;
}

const ResonanceMarkers* FindControls::markersToDraw() const noexcept
{
    return ! resonanceMarkers.isEmpty() || tap.isFinding() ? &resonanceMarkers : nullptr;
}
