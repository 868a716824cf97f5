#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "editor/cards/CardStack.h"
#include "editor/EditorClock.h"
#include "editor/guidance/TutorialOverlay.h"
#include "editor/guidance/TutorialSteps.h"

class SettingsWriter;
class WeaverLookAndFeel;

// The editor's guidance: hover help (the tooltip window lives exactly while it is on), the Quick
// Start card, and the tutorial with its demonstrations on the graph, its band-list steps and its
// start on a first opening. Message thread only.
class Guidance : private TutorialOverlay::Owner
{
public:
    // What guidance reaches in the editor.
    struct Hooks
    {
        // Where a tutorial target is now, in editor coordinates.
        std::function<juce::Rectangle<int> (TutorialSteps::Target)> tutorialTarget;
        std::function<bool()> isListMode;
        std::function<void (bool on)> setListMode;
        // A demonstration put shapes on the graph or took them away.
        std::function<void()> shapesChanged;
    };

    static constexpr int kTooltipDelayMs = 350;
    static constexpr int kTutorialAutoStartMs = 450;

    // `state`: the parameter tree, whose root keeps the hover-help switch; `editor`: where the
    // hover help and the tutorial show.
    Guidance (SettingsWriter&, const WeaverLookAndFeel&, EditorClock&, CardStack&, juce::ValueTree state,
              const juce::File& configFolder, juce::Component& editor, Hooks);
    ~Guidance() override;

    // Hover help; `persist` stores the switch with the session.
    void setHelpMode (bool on, bool persist);
    bool isHelpModeOn() const noexcept { return tooltipWindow != nullptr; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    // The switch as stored (read when the editor opens; not written back).
    bool storedHelpMode() const;

    void setQuickStartVisible (bool shouldShow);

    TutorialOverlay& tutorial() noexcept { return *overlay; }
    void startTutorial();
    // Starts the tutorial a moment after the editor opens, until it was finished or skipped once.
    void scheduleAutoStart();

    // The demonstrations: shapes on the display engine only.
    bool isDemoActive() const noexcept { return demoActive; }
    void demoBell();
    void demoCuts();
    void demoReset();

private:
    juce::Rectangle<int> tutorialTarget (TutorialSteps::Target) const override;
    void tutorialStepShown (TutorialSteps::Action) override;
    void tutorialFinished() override;
    void setListMode (bool on);

    SettingsWriter& settings;
    CardStack& cards;
    juce::ValueTree state;
    juce::File configFolder;
    juce::Component& editor;
    Hooks hooks;
    std::unique_ptr<TutorialOverlay> overlay;
    // Hover help is on exactly while this exists.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    // The tutorial's shapes are on the graph: the editor's poll then leaves the display engine
    // alone, or it would wipe them.
    bool demoActive = false;
    // The list mode when the tutorial started; two of its steps switch the band list in and out.
    bool listModeBeforeTutorial = false;

    JUCE_DECLARE_NON_COPYABLE (Guidance)
};
