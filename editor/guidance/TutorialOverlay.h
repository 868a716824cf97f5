#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorClock.h"
#include "editor/guidance/TutorialSteps.h"

#include <functional>
#include <utility>
#include <vector>

class WeaverLookAndFeel;

// The guided tour: darkens the whole editor except a spotlight on the control a step talks about
// and shows a small card with the step's title and text, BACK, NEXT (DONE on the last step), SKIP
// and progress dots. It is the editor's last child, so it lies over everything and takes every
// press while it shows; a press outside the card moves on, as NEXT does.
class TutorialOverlay : public juce::Component
{
public:
    using Step = TutorialSteps::Step;

    // What the steps reach in the editor.
    struct Owner
    {
        virtual ~Owner() = default;
        // Where a target is now, in editor coordinates (an empty rectangle: nowhere).
        virtual juce::Rectangle<int> tutorialTarget (TutorialSteps::Target) const = 0;
        // A step became current: carry out what it shows.
        virtual void tutorialStepShown (TutorialSteps::Action) = 0;
        // SKIP, Escape or DONE.
        virtual void tutorialFinished() = 0;
    };

    static constexpr int kCardWidth = 380;
    static constexpr int kTextWidth = 352;

    explicit TutorialOverlay (EditorClock& clock = EditorClock::real());
    ~TutorialOverlay() override;

    void setSteps (std::vector<Step>);
    void setStyle (const WeaverLookAndFeel* lookAndFeel);
    // Null: the steps spotlight nothing and show nothing.
    Owner* owner = nullptr;

    // From step one, over the given bounds (the editor's whole area).
    void startTour (juce::Rectangle<int> editorBounds);
    void refresh();
    // What NEXT, BACK and SKIP do. NEXT on the last step finishes; BACK on the first does nothing.
    void nextStep();
    void previousStep();
    // Hides the overlay, then tells the owner.
    void endTour();

    // Runs `action` once after `ms` unless the overlay is gone by then. The timer belongs to the
    // overlay, so closing the editor cancels it: nothing is left pending in the message loop when
    // a host unloads the plug-in right after opening its window.
    void runAfter (int ms, std::function<void()> action);
    bool isDelayedActionPending() const noexcept { return delayed.isTimerRunning(); }

    int getCurrentStep() const noexcept { return currentStep; }
    int getNumSteps() const noexcept { return (int) steps.size(); }
    const Step& getStep (int index) const { return steps[(size_t) index]; }
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    juce::Rectangle<int> spotlight() const;
    juce::Rectangle<int> secondarySpotlight() const;

    juce::TextButton backButton { "BACK" }, nextButton { "NEXT" }, skipButton { "SKIP" };

    // The card's height for a paragraph: the text wrapped at word boundaries to the text width,
    // plus the title, button and hint rows.
    static int cardHeightFor (const juce::String& text, bool styled);
    // The paragraph as drawn: wrapped at word boundaries to the text width, one line per line
    // height, its first line's top at topLeft. Never squeezed sideways.
    static juce::GlyphArrangement layOutText (const juce::String& text, juce::Point<float> topLeft);
    // Where the card goes for a spotlight in an overlay of the given size: under it when it fits,
    // else above, never outside a 12 px margin on the left and top.
    static juce::Rectangle<int> cardBoundsFor (juce::Rectangle<int> target, int overlayWidth, int overlayHeight,
                                               int cardHeight);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::Rectangle<int> currentTarget() const;

    std::vector<Step> steps;
    int currentStep = 0;
    int lastShownStep = -1;
    juce::Rectangle<int> card;
    const WeaverLookAndFeel* style = nullptr;

    struct DelayedAction : EditorClock::Timer
    {
        using EditorClock::Timer::Timer;
        std::function<void()> action;
        void timerCallback() override
        {
            stopTimer();
            if (auto run = std::exchange (action, nullptr))
                run();
        }
    } delayed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TutorialOverlay)
};
