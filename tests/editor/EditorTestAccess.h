/*
 * Gives tests a single door into a LucentWeaverEditor's members: its sub-components, a few
 * read-only state values, and the methods its buttons, timers and menus call. Each accessor
 * forwards to the editor, often dereferencing a part the editor holds by pointer. The object keeps
 * only a reference, so it is valid only while that editor lives; EditorFixture::access builds a
 * new one from the current editor on each call.
 */
#pragma once

#include "editor/LucentWeaverEditor.h"
#include "editor/graph/GraphOverlays.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"

// The one way tests, benchmarks and tools reach inside the editor: its parts, its state and the
// actions its controls and menus take. Nothing a host uses goes through here.
class EditorTestAccess
{
public:
    // Holds a reference only; it never owns or outlives-checks the editor.
    explicit EditorTestAccess (LucentWeaverEditor& e) noexcept : editor (e) {}

    // Parts.
    KnobRow& knobs() noexcept { return *editor.knobRow; }
    // The four band knobs come out of the one KnobRow, chosen by its Select, Gain, Slope and Q
    // indices.
    KnobRow::Knob& selectKnob() noexcept { return editor.knobRow->knob (KnobRow::Select); }
    KnobRow::Knob& gainKnob() noexcept { return editor.knobRow->knob (KnobRow::Gain); }
    KnobRow::Knob& slopeKnob() noexcept { return editor.knobRow->knob (KnobRow::Slope); }
    KnobRow::Knob& qKnob() noexcept { return editor.knobRow->knob (KnobRow::Q); }
    // The mix knob and the active toggle belong to the output section, not to KnobRow.
    KnobRow::Knob& mixKnob() noexcept { return editor.output.mixKnob(); }
    juce::ToggleButton& activeToggle() noexcept { return editor.output.activeToggle(); }
    juce::TextButton& isoButton() noexcept { return editor.isolate.button(); }
    juce::TextButton& resetButton() noexcept { return editor.resetButton; }
    juce::TextButton& helpButton() noexcept { return editor.helpButton; }
    juce::TextButton& uiScaleButton() noexcept { return editor.uiScaleButton; }
    juce::TextButton& overlayButton() noexcept { return editor.overlayButton; }
    juce::TextButton& listButton() noexcept { return editor.listButton; }
    // These dereference parts the editor holds by pointer, so they require those parts to exist.
    BandListView& bandList() noexcept { return *editor.bandListView; }
    BandStripView& bandStrip() noexcept { return *editor.bandStripView; }
    ViewStyleSwitch& viewStyleSwitch() noexcept { return *editor.viewStyleSwitch; }
    CharacterControls& character() noexcept { return *editor.character; }
    juce::TextButton& rangeButton() noexcept { return editor.graphView.rangeButton(); }
    // The graph's current display range, in dB.
    float graphRange() const noexcept { return editor.graphView.rangeDb(); }
    // What choosing a range from the range button's menu does.
    void chooseGraphRange (float rangeDb) { editor.graphView.applyRange (rangeDb, true); }
    // Undo and redo buttons come from the editor's history part.
    juce::Button& undoButton() noexcept { return editor.history->undoButton(); }
    juce::Button& redoButton() noexcept { return editor.history->redoButton(); }
    ValueField& valueField() noexcept { return editor.typing.field(); }
    MatchCard& matchCard() noexcept { return *editor.matchCard; }
    juce::TextButton& findButton() noexcept { return editor.find->button(); }
    ResonanceMarkers& resonanceMarkers() noexcept { return editor.find->markers(); }
    void openMatchCard() { editor.openMatchCard(); }
    ClickToType& mixReadoutClick() noexcept { return editor.output.mixReadoutClick(); }
    // The same KnobRow that knobs() returns.
    KnobRow& knobRow() noexcept { return *editor.knobRow; }
    PresetControls& presets() noexcept { return *editor.presets; }
    // The preset manager, bar, A/B switch and save card are all reached through the editor's
    // PresetControls.
    PresetManager& presetManager() noexcept { return editor.presets->manager(); }
    PresetBar& presetBar() noexcept { return editor.presets->bar(); }
    AbSwitch& abSwitch() noexcept { return editor.presets->abSwitch(); }
    PresetSaveOverlay& saveCard() noexcept { return editor.presets->saveCard(); }
    Guidance& guidance() noexcept { return *editor.guidance; }
    TutorialOverlay& tutorial() noexcept { return editor.guidance->tutorial(); }
    CardStack& cards() noexcept { return editor.cards; }
    // The interaction handler, graph and frame driver are members of the editor's graph view.
    GraphInteraction& interaction() noexcept { return editor.graphView.interaction; }
    const EQGraph& graph() const noexcept { return editor.graphView.graph; }
    const DisplayFrameDriver& frameDriver() const noexcept { return editor.graphView.frameDriver; }
    const EditorBackgroundPainter& backgroundPainter() const noexcept { return editor.background; }
    // The rectangle table the editor holds, of the kind EditorLayoutTest computes on its own.
    const EditorLayout& layout() const noexcept { return editor.layout; }
    StripSlots& stripSlots() noexcept { return editor.stripSlots; }
    WeaverLookAndFeel& lookAndFeel() noexcept { return editor.lookAndFeel; }
    // The control that shows a help text.
    juce::SettableTooltipClient* helpTarget (HelpTexts::Control c) { return editor.helpTarget (c); }

    // State.
    juce::Rectangle<float> graphArea() const noexcept { return editor.graphView.plot(); }
    // Where the graph's band readout is drawn now.
    GraphOverlays::Readout graphReadout() const { return GraphOverlays::readout (editor.graphView.makeContext ({})); }
    // The scale factor as the editor stores it, after any clamping in applyGuiScale.
    float guiScale() const noexcept { return editor.guiScaleFactor; }
    bool isListMode() const noexcept { return editor.listMode; }
    bool isOverlayMode() const noexcept { return editor.overlayMode; }
    bool isConsoleStripStyle() const noexcept { return editor.consoleStripStyle; }
    bool isUsingOpenGL() const noexcept { return editor.gl.isAttached(); }
    const juce::String& softwareRasteriser() const noexcept { return editor.gl.softwareRasteriser(); }
    // Frame and prepare counts come from the graph view, so a test can see how many frames have
    // run or how often the display was prepared.
    int frameCounter() const noexcept { return editor.graphView.framesSoFar(); }
    int attachGeneration() const noexcept { return editor.attachGeneration; }
    int displayPrepares() const noexcept { return editor.graphView.displayPrepares(); }

    // What the controls and menus do.
    void poll() { editor.pollParts(); }
    // Runs one watchdog step directly, without waiting for whatever would schedule it.
    void watchdogTick() { editor.graphView.watchdogTick(); }
    void refreshAfterSoundChange() { editor.refreshAfterSoundChange(); }
    void applyGuiScale (float scale, bool persist) { editor.applyGuiScale (scale, persist); }
    // Click and flip handlers are called directly rather than through a simulated click on their
    // buttons.
    void listClicked() { editor.listClicked(); }
    void overlayClicked() { editor.overlayClicked(); }
    void viewStyleFlipped (bool consoleStrip) { editor.viewStyleFlipped (consoleStrip); }
    void toggleListMode() { editor.toggleListMode(); }
    void setIsolate (bool on) { editor.isolate.set (on); }
    // Opens the filter type menu for the given band index, as the graph view does itself.
    void showFilterTypeMenu (int band) { editor.graphView.showTypeMenu (band); }
    void showScaleMenu() { editor.showScaleMenu(); }
    juce::PopupMenu createHeaderMenu() const { return editor.createHeaderMenu(); }
    void showBandMoveRibbon (int from, int to, double elapsedMs) { editor.graphView.showBandMoveRibbon (from, to, elapsedMs); }
    void invalidateCaches() { editor.invalidateCaches(); }
    // Opens or closes the About card in the editor's CardStack; isAboutVisible and
    // isQuickStartVisible read the same stack back.
    void setAboutVisible (bool on) { on ? editor.cards.open (CardStack::Card::About) : editor.cards.close (CardStack::Card::About); }
    bool isAboutVisible() const noexcept { return editor.cards.isOpen (CardStack::Card::About); }
    bool isQuickStartVisible() const noexcept { return editor.cards.isOpen (CardStack::Card::QuickStart); }

private:
    // Non-owning; the fixture's editor must outlive this object.
    LucentWeaverEditor& editor;
};
