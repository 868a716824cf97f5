#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>

#include "editor/EditorBackgroundPainter.h"
#include "editor/EditorLayout.h"
#include "editor/OverlayCards.h"
#include "editor/graph/DisplayFrameDriver.h"
#include "editor/graph/EQGraph.h"
#include "editor/graph/GraphInteraction.h"
#include "editor/guidance/GuidanceState.h"
#include "editor/panels/BandWalk.h"
#include "plugin/SettingsWriter.h"
#include "style/WeaverLookAndFeel.h"

class LucentWeaverProcessor;
class PresetManager;
namespace PresetNavigation { struct Menu; }

// The plug-in's editor window: a fixed logical 1280 x 720 area, scaled as a whole by a transform.
// Its functions are split by concern over LucentWeaverEditor*.cpp: construction and wiring,
// layout and scaling, the frame clocks, input, and painting.
class LucentWeaverEditor : public juce::AudioProcessorEditor,
                           private juce::Timer
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kNumStripSlots = 6;

    // What tests and tools swap out; a default-constructed value is what a host gets.
    struct Environment
    {
        juce::File userPresetFolder;          // empty: the documents folder's preset folder
        std::function<double()> clockMs;      // empty: the high-resolution clock
        juce::File configFolder;              // empty: the XDG configuration folder (tutorial marker)
        bool autoStartTutorial = true;        // false: only the header menu starts the tutorial
    };

    explicit LucentWeaverEditor (LucentWeaverProcessor&);
    LucentWeaverEditor (LucentWeaverProcessor&, Environment);
    ~LucentWeaverEditor() override;

    // The factory the processor is given: the editor a host gets.
    static juce::AudioProcessorEditor* create (LucentWeaverProcessor&);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    // Consumed: the wheel does nothing on the graph and must not scroll the host's window.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;

    // The host's own scale: combined with the interface scale into one transform.
    void setScaleFactor (float newScale) override;

    void applyGuiScale (float scale, bool persist);
    void updateStripVisibility();
    static const std::array<int, kNumStripSlots>& stripDefaultBands();

    // Draws the graph block: plates, grid, spectrum, curve, nodes and ribbon.
    void paintEQGraph (juce::Graphics&, juce::Rectangle<int> graphBlock);
    // What one paint of the graph reads, as of now.
    GraphPaintContext makeGraphContext (juce::Rectangle<int> graphBlock) const;
    static void paintFilterIcon (juce::Graphics&, float x, float y, int type, float size, juce::Colour, float lineWidth);
    // Shows the ribbon of a finished band move whose fade began `elapsedMs` ago.
    void showBandMoveRibbon (int from, int to, double elapsedMs);

    // Mode transitions, as the LIST, OVERLAY and view-switch controls and the Tab key make them.
    void listClicked();
    void overlayClicked();
    void viewStyleFlipped (bool consoleStrip);
    void toggleListMode();
    void setIsolate (bool on);

    // The two scale menus; results are applied only while the editor still exists.
    void showScaleMenu();
    void showHeaderMenu (juce::Point<int> screenPosition);
    // The header menu's items: about, Help (greyed until their hooks are set) and UI Scale.
    juce::PopupMenu createHeaderMenu() const;
    static juce::PopupMenu createScaleMenu (float currentScale, int idOffset);

    // Drops the cached background renders; the next paint rebuilds them.
    void invalidateCaches();

    bool isCardOpen() const noexcept { return aboutVisible || quickStartVisible; }

    // Guidance (editor/guidance/): hover help, the Quick Start card and the tutorial.
    void setHelpMode (bool on, bool persist);
    bool isHelpModeOn() const noexcept { return guidance.tooltipWindow != nullptr; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return guidance.tooltipWindow.get(); }
    void setQuickStartVisible (bool shouldShow);
    bool isQuickStartVisible() const noexcept { return quickStartVisible; }
    void paintHelpOverlay (juce::Graphics&);
    void startTutorial();
    bool isTutorialShowing() const noexcept;
    bool isTutorialDemoActive() const noexcept { return guidance.tutorialDemoActive; }
    void tutorialDemoBell();
    void tutorialDemoCuts();
    void tutorialDemoReset();
    void setListModeForTutorial (bool on);
    juce::File configFolder() const;

    void driveDisplayFrame();

    // Read-only views for tests and tools.
    float getGuiScale() const noexcept { return guiScaleFactor; }
    float getHostScale() const noexcept { return hostScaleFactor; }
    bool isListMode() const noexcept { return listMode; }
    bool isOverlayMode() const noexcept { return overlayMode; }
    bool isConsoleStripStyle() const noexcept { return consoleStripStyle; }
    bool isUsingOpenGL() const noexcept { return glAttached; }
    bool isAboutVisible() const noexcept { return aboutVisible; }
    void setAboutVisible (bool shouldShow);
    juce::Rectangle<float> getGraphArea() const noexcept { return graphArea; }
    const EditorLayout& getLayout() const noexcept { return layout; }
    int getFrameCounter() const noexcept { return frameCounter; }
    int getAttachGeneration() const noexcept { return attachGeneration; }
    SettingsWriter& getParameters() noexcept { return params; }
    const EditorBackgroundPainter& getBackgroundPainter() const noexcept { return background; }
    const EQGraph& getGraph() const noexcept { return graph; }
    const DisplayFrameDriver& getFrameDriver() const noexcept { return frameDriver; }
    GraphInteraction& getInteraction() noexcept { return interaction; }
    // Opens the filter-type menu on a band, as a right-click on its node does.
    void showFilterTypeMenu (int band);
    int getPreparedSampleRateChanges() const noexcept { return displayPrepares; }

    class RepaintWatchdog;
    class VelaBandPanel;
    class PresetBar;
    class AbSwitch;
    class BandListView;
    class BandStripView;
    class ViewStyleSwitch;
    class TutorialOverlay;
    class CardShield;

    struct Knob
    {
        juce::Slider slider;
        juce::Label title, value;
    };

    // Children, in the order they are built; public for the test kit and vela-snap.
    WeaverLookAndFeel lookAndFeel;
    std::unique_ptr<RepaintWatchdog> watchdog;
    Knob selectKnob, gainKnob, slopeKnob, qKnob;
    Knob mixKnob;
    juce::ToggleButton activeToggle;
    juce::TextButton isoButton { "ISO" }, resetButton { "RESET" }, helpButton { "?" };
    juce::TextButton uiScaleButton { juce::String (juce::CharPointer_UTF8 ("\xe2\xa4\xa2")) };
    juce::TextButton overlayButton;
    std::unique_ptr<VelaBandPanel> velaBandPanel;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<PresetBar> presetBar;
    std::unique_ptr<AbSwitch> abSwitch;
    // Presets and A/B: the save card, and what the preset bar, preset menu and A/B switch call.
    class PresetSaveOverlay;
    std::unique_ptr<PresetSaveOverlay> saveOverlay;
    void stepPreset (int direction);
    void showPresetMenu();
    PresetNavigation::Menu buildPresetMenu();       // rescans first
    void applyPresetMenuResult (const PresetNavigation::Menu&, int itemId);
    void showSavePresetDialog();
    void dismissSavePresetOverlay (bool save);
    bool isSavePresetOverlayOpen() const noexcept;
    void selectAbSlot (int slot);
    void copyToOtherAbSlot();
    void wirePresetControls();
    void refreshAfterSoundChange();
    std::unique_ptr<BandListView> bandListView;
    std::unique_ptr<BandStripView> bandStripView;
    std::unique_ptr<ViewStyleSwitch> viewStyleSwitch;
    juce::TextButton listButton { juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1")) };
    std::unique_ptr<CardShield> cardShield;
    std::unique_ptr<TutorialOverlay> tutorialOverlay;

    std::array<Knob*, EditorLayout::kNumBandKnobs> bandKnobs() noexcept { return { &selectKnob, &gainKnob, &slopeKnob, &qKnob }; }
    std::array<int, kNumStripSlots> stripSlotBands {};

private:
    void buildKnobs();
    void buildButtons();
    void buildPanels();
    void wireKnobCallbacks();
    void attachOpenGL();
    void setUpKnob (Knob&, const juce::String& titleText);

    void applyLayout();
    void repaintLowerStrip();
    void onKnobValueChanged (ParamIDs::BandParam which, double value, bool dragging);
    void onSelectChanged();
    void resetAllBands();
    void closeOpenGestures();

    void timerCallback() override;
    void syncKnobsToSelectedBand();
    void updateVisualBandReadout();
    void updateReadouts();
    void followParametersIntoDisplayEngine();
    void switchOffVsyncOnce();
    int shownBand() const;
    double nowMs() const;

    void buildGuidance();
    void scheduleTutorialAutoStart();
    void closeTopCard();
    void afterDemoChange();
    void tutorialFinished();

    LucentWeaverProcessor& processor;
    Environment environment;
    SettingsWriter& params;   // the processor's: the one write path
    EditorBackgroundPainter background;
    OverlayCards::AboutCardPainter aboutCard;   // the graph repaints beneath it at the frame rate
    EditorLayout layout;
    GuidanceState guidance;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> selectAttachment, mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> activeAttachment;
    std::unique_ptr<juce::OpenGLContext> glContext;
    std::unique_ptr<juce::VBlankAttachment> vblank;

    float guiScaleFactor = 1.0f;
    float hostScaleFactor = 1.0f;
    bool overlayMode = false;
    bool listMode = false;
    bool consoleStripStyle = true;
    bool isolateLatched = false;
    bool aboutVisible = false;
    bool quickStartVisible = false;
    bool glAttached = false;
    bool vsyncSwitchDone = false;
    bool knobGestureOpen = false;
    bool selectTurning = false;   // the user is turning SELECT (not an attachment or a sync)
    bool sKeyLatch = false;
    bool qKnobDragging = false;
    BandWalk selectWalk;           // SELECT carrying a band: moves only on a new target
    int lastSelectedBand = 0;
    juce::Rectangle<float> graphArea;
    EQGraph graph;

    // Frame driving
    int frameCounter = 0;
    int attachGeneration = 0;
    // Repaints 0, 40 and 120 ms after the window is attached (some hosts map it late). Owned by
    // the editor, so closing the window cancels what is still pending.
    struct PostAttachRepaints : juce::Timer
    {
        explicit PostAttachRepaints (juce::Component& c) : editor (c) {}
        void start() { fired = 0; startTimer (1); }
        void timerCallback() override;
        juce::Component& editor;
        int fired = 0;
    } postAttachRepaints { *this };
    int timerTicks = 0;
    int displayPrepares = 0;
    DisplayFrameDriver frameDriver;
    struct ReadoutCache
    {
        int band = -1;
        float gain = 0, slope = 0, q = 0, mix = 0;
    } readoutCache;

    // Pointer and keys on the graph; declared last so an open menu goes before what it uses.
    GraphInteraction interaction;
    GraphDragController::Context dragContext();
    int dragBand() const noexcept { return interaction.drag.getDragBand(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LucentWeaverEditor)
};
