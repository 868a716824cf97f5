// Layout, display modes, the interface scale and the header's menus.

#include "editor/LucentWeaverEditor.h"

#include "editor/EditorProperties.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>

namespace
{
// The percentages both scale menus offer. Each becomes a menu item id, plus an offset, and is
// divided by 100 when chosen, so 125 applies a scale of 1.25.
constexpr int kScaleSteps[] = { 75, 100, 125, 150, 175, 200 };
// Added to the step ids in the header menu, so its scale items (1075 to 1200) stay clear of the
// header's own ids 2, 3, 5 and 6. Any chosen id above 1000 is read back as a scale.
constexpr int kHeaderScaleIdOffset = 1000;
} // namespace

// Recomputes the whole layout from the list, overlay and strip-style flags and the current size,
// then places every child from it. The toggles below call this after changing a flag, so the flag
// has to be set first for the layout to reflect it.
void LucentWeaverEditor::resized()
{
    // setSize in the constructor comes before the parts exist; the constructor lays out last.
    if (guidance == nullptr)
        return;

    layout = EditorLayout::compute ({ listMode, overlayMode, consoleStripStyle }, getWidth(), getHeight());
    applyLayout();
}

// Pushes each rectangle of the computed layout onto its child. The match card is the exception: it
// is placed only while open, and from the editor's bounds rather than the layout.
void LucentWeaverEditor::applyLayout()
{
    const auto& l = layout;
    graphView.setPlot (l.graphArea);

    presets->bar().setBounds (l.presetBar);
    if (matchCard->isOpen())
        matchCard->setBounds (MatchCard::cardFor (getLocalBounds()));
    character->place (l);
    knobRow->place (l);

    // The list and strip views share one rectangle. The layout's flags decide which, if either,
    // shows, and only the shown one is refreshed.
    bandListView->setBounds (l.bandPanel);
    bandStripView->setBounds (l.bandPanel);
    bandListView->setVisible (l.bandListVisible);
    bandStripView->setVisible (l.bandStripVisible);

    if (l.bandListVisible)
        bandListView->refreshNow();
    else if (l.bandStripVisible)
        bandStripView->refreshNow();

    viewStyleSwitch->setBounds (l.viewSwitch);
    viewStyleSwitch->setVisible (l.viewSwitchVisible);

    output.place (l);
    isolate.button().setBounds (l.iso);
    resetButton.setBounds (l.reset);
    listButton.setBounds (l.list);
    helpButton.setBounds (l.help);
    uiScaleButton.setBounds (l.uiScale);
    overlayButton.setBounds (l.overlay);
    graphView.rangeButton().setBounds (l.graphRange);
    find->place (l);
    history->place (l);
    presets->abSwitch().setBounds (l.abSwitch);
    velaBandPanel->setBounds (l.velaBandPanel);
    velaBandPanel->setVisible (l.velaBandPanelVisible);
    guidance->tutorial().setBounds (l.tutorial);
    // The card stack spans the whole editor, so when it is visible it lies over every control and
    // takes their presses.
    cards.setBounds (getLocalBounds());

    // Sizes may have changed, so the cached background and graph images are dropped and rebuilt on
    // the next paint.
    invalidateCaches();
}

void LucentWeaverEditor::invalidateCaches()
{
    background.invalidate();
    graphView.invalidateImages();
}

// Sets visibility straight from the flags, without a layout pass. In list mode the knob row hides
// and exactly one of list or strip shows, chosen by consoleStripStyle; the style switch shows only
// in list mode. The callers then run resized(), whose layout flags set the views' visibility
// again.
void LucentWeaverEditor::updateStripVisibility()
{
    knobRow->setVisible (! listMode);
    bandListView->setVisible (listMode && ! consoleStripStyle);
    bandStripView->setVisible (listMode && consoleStripStyle);
    viewStyleSwitch->setVisible (listMode);

    if (listMode)
    {
        if (consoleStripStyle)
            bandStripView->refreshNow();
        else
            bandListView->refreshNow();
    }
}

void LucentWeaverEditor::repaintLowerStrip()
{
    // In overlay mode the lower strip is the bottom 39 px; otherwise it starts at the layout's
    // lowerStripTop. The height is clamped at 0, so a top below the editor's foot repaints
    // nothing.
    const auto top = overlayMode ? getHeight() - 39 : layout.lowerStripTop;
    repaint (0, top, getWidth(), juce::jmax (0, getHeight() - top));
}

void LucentWeaverEditor::repaintAroundBandKnobs()
{
    // The Select and Q knobs, joined with the band list when it has a size: the region that
    // changes when list mode toggles.
    auto area = knobRow->sliderBoundsInParent (KnobRow::Select).getUnion (knobRow->sliderBoundsInParent (KnobRow::Q));

    if (! bandListView->getBounds().isEmpty())
        area = area.isEmpty() ? bandListView->getBounds() : area.getUnion (bandListView->getBounds());

    // Widened by 30 px on each side and 40 px above and below, and joined with the list button
    // plus 10 px, so the button's new toggle state is redrawn too.
    repaint (area.expanded (30, 40).getUnion (listButton.getBounds().expanded (10)));
}

// List and overlay modes exclude each other. Turning list on while overlay is on first switches
// overlay off, stores that in the plugin state and repaints the whole editor, since the overlay
// flag also feeds the background painter.
void LucentWeaverEditor::listClicked()
{
    const auto on = listButton.getToggleState();

    if (overlayMode && on)
    {
        overlayMode = false;
        overlayButton.setToggleState (false, juce::dontSendNotification);
        EditorProperties::write (processor.apvts.state, StateProperties::overlay, false);
        invalidateCaches();
        repaint();
    }

    // Set before resized(), so the layout computed there already reflects the new mode.
    listMode = on;
    updateStripVisibility();
    resized();
    repaintAroundBandKnobs();
}

// The mirror of listClicked. Leaving list mode is laid out and its strip repainted first; then
// overlay is applied, stored and the whole editor repainted.
void LucentWeaverEditor::overlayClicked()
{
    const auto on = overlayButton.getToggleState();

    if (on && listMode)
    {
        listMode = false;
        listButton.setToggleState (false, juce::dontSendNotification);
        updateStripVisibility();
        resized();
        repaintLowerStrip();
    }

    overlayMode = on;
    overlayButton.setToggleState (on, juce::dontSendNotification);
    EditorProperties::write (processor.apvts.state, StateProperties::overlay, on);
    invalidateCaches();
    resized();
    repaint();
}

// Choosing a view style implies list mode. The style is stored in the plugin state and shown on
// the switch, and list mode is turned on if it was off. The button is set silently, so listClicked
// does not run.
void LucentWeaverEditor::viewStyleFlipped (bool consoleStrip)
{
    consoleStripStyle = consoleStrip;
    EditorProperties::write (processor.apvts.state, StateProperties::bandViewStyle, consoleStrip);
    viewStyleSwitch->setState (consoleStrip);

    if (! listMode)
    {
        listMode = true;
        listButton.setToggleState (true, juce::dontSendNotification);
    }

    updateStripVisibility();
    resized();
    // Repaints the union of both views' new bounds, widened by 24 and 30 px, since one view
    // appears where the other was.
    repaint (bandListView->getBounds().getUnion (bandStripView->getBounds()).expanded (24, 30));
}

// Flips list mode and updates the button silently, so no click callback runs. Unlike listClicked,
// it leaves overlay mode as it is.
void LucentWeaverEditor::toggleListMode()
{
    listMode = ! listMode;
    listButton.setToggleState (listMode, juce::dontSendNotification);
    updateStripVisibility();
    resized();
}

// Returns early when the mode already matches, so repeated calls cause no layout pass or repaint.
void LucentWeaverEditor::setListMode (bool on)
{
    if (listMode == on)
        return;

    listMode = on;
    listButton.setToggleState (on, juce::dontSendNotification);
    updateStripVisibility();
    resized();
    repaintLowerStrip();
}

// Takes the host's scale; zero, negative, NaN or infinite values become 1. The applied transform
// is the host scale times the user's scale: host 2.0 with user 1.25 gives 2.5.
void LucentWeaverEditor::setScaleFactor (float newScale)
{
    hostScaleFactor = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    // One transform carries both scales; setting only the host's would drop the user's choice.
    juce::AudioProcessorEditor::setScaleFactor (hostScaleFactor * guiScaleFactor);
}

// A non-finite scale becomes 1 before clamping. The parent is told of the change so it can follow
// the editor's new scaled size. The knob images are rebuilt and, when persist is set, the value is
// written into the plugin state.
void LucentWeaverEditor::applyGuiScale (float scale, bool persist)
{
    guiScaleFactor = EditorProperties::clampScale (std::isfinite (scale) ? scale : 1.0f);
    juce::AudioProcessorEditor::setScaleFactor (hostScaleFactor * guiScaleFactor);

    if (auto* parent = getParentComponent())
        parent->childBoundsChanged (this);

    invalidateCaches();

    // Knob images are re-rendered at the new scale, so they stay crisp.
    knobRow->refreshImages();
    output.refreshImages();

    if (persist)
        EditorProperties::write (processor.apvts.state, StateProperties::guiScale, (double) guiScaleFactor);

    repaint();
}

// An item is ticked when its percentage is within 1 of 100 × currentScale. At 1.25 the 125 item is
// ticked; at 1.3 none is.
juce::PopupMenu LucentWeaverEditor::createScaleMenu (float currentScale, int idOffset)
{
    juce::PopupMenu menu;

    for (const auto step : kScaleSteps)
        menu.addItem (idOffset + step, juce::String (step) + "%", true, std::abs (100.0f * currentScale - (float) step) < 1.0f);

    return menu;
}

// The menu is asynchronous, so the callback holds a SafePointer and does nothing if the editor has
// been deleted meanwhile. Id 0 means the menu was dismissed. With offset 0 the id is the
// percentage itself, so 150 applies and stores 1.5.
void LucentWeaverEditor::showScaleMenu()
{
    juce::Component::SafePointer<LucentWeaverEditor> safe (this);
    createScaleMenu (guiScaleFactor, 0)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&uiScaleButton), [safe] (int id)
        {
            if (auto* e = safe.getComponent(); e != nullptr && id > 0)
                e->applyGuiScale ((float) id / 100.0f, true);
        });
}

// The fixed ids 2, 6, 3 and 5 select the actions showHeaderMenu dispatches. Match is disabled
// while its card is already open.
juce::PopupMenu LucentWeaverEditor::createHeaderMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (2, "About " + processor.getName());
    menu.addItem (6, "Match...", ! matchCard->isOpen());

    // Quick Start and the tutorial show greyed while their hooks are unset.
    juce::PopupMenu help;
    help.addItem (3, "Quick Start", graphView.interaction.onQuickStart != nullptr);
    help.addItem (5, "Tutorial", graphView.interaction.onTutorial != nullptr);
    menu.addSubMenu ("Help", help);
    menu.addSubMenu ("UI Scale", createScaleMenu (guiScaleFactor, kHeaderScaleIdOffset));
    return menu;
}

// Anchored to a one-pixel area at the screen position, with no parent component, so the menu
// appears at the click point rather than inside the editor.
void LucentWeaverEditor::showHeaderMenu (juce::Point<int> screenPosition)
{
    auto menu = createHeaderMenu();
    juce::Component::SafePointer<LucentWeaverEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 })
                            .withParentComponent (nullptr),
                        [safe] (int id)
                        {
                            auto* e = safe.getComponent();

                            if (e == nullptr)
                                return;

                            // The help hooks are tested again before being called, so an unset
                            // hook is never invoked. A scale id such as 1150 becomes 1.5.
                            auto& interaction = e->graphView.interaction;
                            if (id == 2)
                                e->cards.open (CardStack::Card::About);
                            else if (id == 6)
                                e->openMatchCard();
                            else if (id == 3 && interaction.onQuickStart)
                                interaction.onQuickStart();
                            else if (id == 5 && interaction.onTutorial)
                                interaction.onTutorial();
                            else if (id > kHeaderScaleIdOffset)
                                e->applyGuiScale ((float) (id - kHeaderScaleIdOffset) / 100.0f, true);
                        });
}
