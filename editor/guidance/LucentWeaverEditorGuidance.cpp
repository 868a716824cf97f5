// The editor's side of guidance: hover help, the Quick Start card, and starting, demonstrating
// and finishing the tutorial.

#include "editor/LucentWeaverEditor.h"

#include "editor/CardShield.h"
#include "editor/EditorProperties.h"
#include "editor/guidance/HelpTexts.h"
#include "editor/guidance/QuickStartCard.h"
#include "editor/guidance/TutorialDemo.h"
#include "editor/guidance/TutorialMarker.h"
#include "editor/guidance/TutorialOverlay.h"
#include "editor/guidance/TutorialSteps.h"
#include "editor/panels/BandPanels.h"
#include "plugin/LucentWeaverProcessor.h"

namespace
{
// The delay passed to the tooltip window made in setHelpMode: how long, in milliseconds, the
// pointer rests before a tip shows.
constexpr int kTooltipDelayMs = 350;
// Milliseconds the overlay's delayed timer waits before the tutorial starts by itself.
constexpr int kTutorialAutoStartMs = 450;
} // namespace

// Wires every entry point to guidance: the help button, the stored help mode, the tutorial
// overlay's style, steps and finish callback, and the header menu's Quick Start and Tutorial
// items.
void LucentWeaverEditor::buildGuidance()
{
    HelpTexts::applyTo (*this);

    helpButton.onClick = [this] { setHelpMode (helpButton.getToggleState(), true); };

    // Restored as stored; writing it back would mark the session changed just by opening.
    const auto help = EditorProperties::readBool (processor.apvts.state, StateProperties::helpMode, false);
    helpButton.setToggleState (help, juce::dontSendNotification);
    // persist is false, so restoring only creates or drops the tooltip window.
    setHelpMode (help, false);

    tutorialOverlay->setStyle (&lookAndFeel);
    tutorialOverlay->setSteps (TutorialSteps::build (*this));
    tutorialOverlay->onFinish = [this] { tutorialFinished(); };

    // The header menu's Help items.
    interaction.onQuickStart = [this] { setQuickStartVisible (true); };
    interaction.onTutorial = [this] { startTutorial(); };
}

juce::File LucentWeaverEditor::configFolder() const
{
    // An empty environment folder, the default juce::File, stands for the user's default folder. A
    // set folder is used as is.
    return environment.configFolder == juce::File() ? TutorialMarker::defaultConfigFolder() : environment.configFolder;
}

void LucentWeaverEditor::scheduleTutorialAutoStart()
{
    // No auto-start when the environment forbids it or when the marker file already exists.
    if (! environment.autoStartTutorial || TutorialMarker::isSeen (configFolder()))
        return;

    // Held by the overlay: closing the editor first cancels it.
    tutorialOverlay->runAfter (kTutorialAutoStartMs, [this]
    {
        // Skipped when the tutorial is already up, for example when it was opened from the header
        // menu during the delay.
        if (! tutorialOverlay->isVisible())
            startTutorial();
    });
}

void LucentWeaverEditor::setHelpMode (bool on, bool persist)
{
    auto& window = guidance.tooltipWindow;

    // A window is created only when none exists, so repeated calls with on set keep one window.
    // Off destroys the window, which turns hover help off.
    if (on && window == nullptr)
    {
        window = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);
        window->setName ("tooltip");
        window->setAlwaysOnTop (true);
    }
    else if (! on)
    {
        window.reset();
    }

    // Only button clicks persist; the restore in buildGuidance passes false.
    if (persist)
        EditorProperties::write (processor.apvts.state, StateProperties::helpMode, on);
}

void LucentWeaverEditor::setQuickStartVisible (bool shouldShow)
{
    quickStartVisible = shouldShow;

    // Rendered afresh each time it opens; the image is let go while the card is closed.
    guidance.quickStartCard.invalidate();
    cardShield->setVisible (isCardOpen());

    // Kept just behind the tutorial overlay, so the tutorial stays above an open card.
    if (isCardOpen())
        cardShield->toBehind (tutorialOverlay.get());

    repaint();
}

void LucentWeaverEditor::closeTopCard()
{
    // One press closes one card: the about card lies over the Quick Start card.
    if (aboutVisible)
        aboutVisible = false;
    else
        quickStartVisible = false;

    // The cached image is let go only once the Quick Start card itself is closed. Closing the
    // about card over it keeps the image.
    if (! quickStartVisible)
        guidance.quickStartCard.invalidate();

    cardShield->setVisible (isCardOpen());
    repaint();
}

void LucentWeaverEditor::paintHelpOverlay (juce::Graphics& g)
{
    guidance.quickStartCard.paint (g, getLocalBounds(), lookAndFeel);
}

void LucentWeaverEditor::startTutorial()
{
    // Remembered so that tutorialFinished can put the band list back as it was.
    guidance.listModeBeforeTutorial = listMode;
    tutorialOverlay->start (getLocalBounds());
}

bool LucentWeaverEditor::isTutorialShowing() const noexcept
{
    return tutorialOverlay->isVisible();
}

void LucentWeaverEditor::afterDemoChange()
{
    // In list mode the band list is refreshed at once, along with a repaint of the graph area.
    if (listMode)
        bandListView->refreshNow();

    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::tutorialDemoBell()
{
    guidance.tutorialDemoActive = true;
    TutorialDemo::showBell (params);
    afterDemoChange();
}

void LucentWeaverEditor::tutorialDemoCuts()
{
    // Clears any earlier demo first, so showCuts starts from the parameters' values.
    tutorialDemoReset();
    guidance.tutorialDemoActive = true;
    TutorialDemo::showCuts (params);
    afterDemoChange();
}

void LucentWeaverEditor::tutorialDemoReset()
{
    // Does nothing when no demo is showing, so repeated resets have no effect.
    if (! guidance.tutorialDemoActive)
        return;

    guidance.tutorialDemoActive = false;
    TutorialDemo::restoreFromParameters (params);
    // Marks the graph's response cache invalid, so the curve is recomputed from the restored
    // bands.
    graph.responseCache.valid = false;
    afterDemoChange();
}

void LucentWeaverEditor::setListModeForTutorial (bool on)
{
    // An unchanged mode is left alone, which avoids a relayout.
    if (listMode == on)
        return;

    listMode = on;
    listButton.setToggleState (on, juce::dontSendNotification);
    updateStripVisibility();
    resized();
    repaintLowerStrip();
}

void LucentWeaverEditor::tutorialFinished()
{
    // Runs in order: the demo shapes go first, then the list mode from before the tutorial, then
    // the marker so the tutorial no longer starts by itself. The result of the marker write is
    // ignored.
    tutorialDemoReset();
    setListModeForTutorial (guidance.listModeBeforeTutorial);
    TutorialMarker::write (configFolder());
}
