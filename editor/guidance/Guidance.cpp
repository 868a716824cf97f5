/*
 * Wires the editor's guidance to the card stack, the settings writer and the editor's hooks. The
 * constructor makes this object the tutorial overlay's owner, and the destructor clears that link.
 * The overlay calls back for target rectangles, step actions and the finish. Demonstrations write
 * shapes through TutorialDemo and report them through shapesChanged.
 */
#include "editor/guidance/Guidance.h"

#include "editor/EditorProperties.h"
#include "editor/guidance/TutorialDemo.h"
#include "editor/guidance/TutorialMarker.h"
#include "plugin/SettingsWriter.h"

// An empty config folder falls back to the tutorial marker's default folder.
Guidance::Guidance (SettingsWriter& writer, const WeaverLookAndFeel& lookAndFeel, EditorClock& clock, CardStack& stack,
                    juce::ValueTree tree, const juce::File& config, juce::Component& e, Hooks h)
    : settings (writer),
      cards (stack),
      state (std::move (tree)),
      configFolder (config == juce::File() ? TutorialMarker::defaultConfigFolder() : config),
      editor (e),
      hooks (std::move (h)),
      overlay (std::make_unique<TutorialOverlay> (clock))
{
    overlay->setStyle (&lookAndFeel);
    overlay->setSteps (TutorialSteps::all());
    overlay->owner = this;
}

Guidance::~Guidance()
{
    // Unlinks first, so the overlay holds no pointer to this object while the members are torn
    // down.
    overlay->owner = nullptr;
}

bool Guidance::storedHelpMode() const
{
    return EditorProperties::readBool (state, StateProperties::helpMode, false);
}

void Guidance::setHelpMode (bool on, bool persist)
{
    // A window is created only when none exists, so repeated "on" calls never stack windows.
    // Turning help off destroys the window, which is what switches hover help off.
    if (on && tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&editor, kTooltipDelayMs);
        tooltipWindow->setName ("tooltip");
        tooltipWindow->setAlwaysOnTop (true);
    }
    else if (! on)
    {
        tooltipWindow.reset();
    }

    if (persist)
        EditorProperties::write (state, StateProperties::helpMode, on);
}

void Guidance::setQuickStartVisible (bool shouldShow)
{
    if (shouldShow)
        cards.open (CardStack::Card::QuickStart);
    else
        cards.close (CardStack::Card::QuickStart);
}

void Guidance::scheduleAutoStart()
{
    // Once tutorialFinished has written the marker, later openings never auto-start the tutorial.
    if (TutorialMarker::isSeen (configFolder))
        return;

    // Held by the overlay: closing the editor first cancels it.
    overlay->runAfter (kTutorialAutoStartMs, [this]
    {
        // Skips the start if the tour is already showing by the time the delay runs out.
        if (! overlay->isVisible())
            startTutorial();
    });
}

void Guidance::startTutorial()
{
    // Remembered so tutorialFinished can restore it after the ShowKnobs and ShowList steps have
    // switched it.
    listModeBeforeTutorial = hooks.isListMode();
    cards.open (CardStack::Card::Tutorial);
    overlay->startTour (editor.getLocalBounds());
}

void Guidance::demoBell()
{
    demoActive = true;
    TutorialDemo::showBell (settings);
    hooks.shapesChanged();
}

void Guidance::demoCuts()
{
    // Undoes any earlier demonstration first. demoBell does not, which is why the DemoBell step
    // resets before calling it.
    demoReset();
    demoActive = true;
    TutorialDemo::showCuts (settings);
    hooks.shapesChanged();
}

void Guidance::demoReset()
{
    // Without an active demonstration there is nothing to restore and no change to report.
    if (! demoActive)
        return;

    demoActive = false;
    TutorialDemo::restoreFromParameters (settings);
    hooks.shapesChanged();
}

void Guidance::setListMode (bool on)
{
    // Calls the hook only when the mode actually changes.
    if (hooks.isListMode() != on)
        hooks.setListMode (on);
}

juce::Rectangle<int> Guidance::tutorialTarget (TutorialSteps::Target target) const
{
    return hooks.tutorialTarget (target);
}

void Guidance::tutorialStepShown (TutorialSteps::Action action)
{
    using Action = TutorialSteps::Action;
    switch (action)
    {
        case Action::DemoReset: demoReset(); break;
        case Action::DemoBell:
            demoReset();
            demoBell();
            break;
        case Action::DemoCuts: demoCuts(); break;
        case Action::ShowKnobs: setListMode (false); break;
        case Action::ShowList: setListMode (true); break;
        case Action::None: break;
    }
}

void Guidance::tutorialFinished()
{
    cards.close (CardStack::Card::Tutorial);
    // Undoes any demonstration and restores the list mode, then writes the marker so later
    // openings do not auto-start the tutorial.
    demoReset();
    setListMode (listModeBeforeTutorial);
    TutorialMarker::write (configFolder);
}
