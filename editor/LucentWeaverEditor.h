#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>
#include <optional>

#include "editor/CardStack.h"
#include "editor/EditorBackgroundPainter.h"
#include "editor/EditorClock.h"
#include "editor/EditorLayout.h"
#include "editor/KnobRow.h"
#include "editor/RepaintWatchdog.h"
#include "editor/character/CharacterControls.h"
#include "editor/graph/DisplayFrameDriver.h"
#include "editor/graph/EQGraph.h"
#include "editor/graph/GraphInteraction.h"
#include "editor/guidance/Guidance.h"
#include "editor/guidance/HelpTexts.h"
#include "editor/history/HistoryButton.h"
#include "editor/typing/ValueField.h"
#include "editor/match/MatchCard.h"
#include "editor/graph/ResonanceMarkers.h"
#include "plugin/SettingsWriter.h"
#include "editor/panels/BandPanelContext.h"
#include "editor/panels/ViewStyleSwitch.h"
#include "editor/presets/PresetControls.h"
#include "style/WeaverLookAndFeel.h"

class BandListView;
class BandStripView;
class LucentWeaverProcessor;
class SettingsWriter;
class VelaBandPanel;

// The plug-in's editor window: a fixed logical 1280 x 720 area, scaled as a whole by a transform.
// It lays out and wires its parts (the graph and its interaction, the knob row, the band panels,
// the preset controls, guidance and the card stack), follows the parameters on its poll and
// drives the display frames; each part holds its own state and reaches the editor through a
// narrow interface. Its functions are split by concern over LucentWeaverEditor*.cpp:
// construction and wiring, layout and scaling, the clocks, input, and painting. Tests and tools
// reach its parts through EditorTestAccess.
class LucentWeaverEditor : public juce::AudioProcessorEditor,
                           private EditorClock::Timer,
                           private KnobRow::Owner,
                           private BandPanelHost,
                           private ViewStyleSwitch::Owner,
                           private CardStack::Owner,
                           private PresetControls::Owner,
                           private Guidance::Owner,
                           private CharacterControls::Owner,
                           private MatchCard::Owner,
                           private RepaintWatchdog::Frames
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kNumStripSlots = 6;

    // What tests and tools swap out; a default-constructed value is what a host gets.
    struct Environment
    {
        juce::File userPresetFolder;          // empty: the documents folder's preset folder
        EditorClock* clock = nullptr;         // null: the real clock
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

    // The bands the console strip's slots start on (60 Hz to 8 kHz).
    static const std::array<int, kNumStripSlots>& stripDefaultBands();
    // The UI scale steps as a menu, the current one ticked; item ids are the percentages plus idOffset.
    static juce::PopupMenu createScaleMenu (float currentScale, int idOffset);

    // The names the parts had as nested classes.
    using BandListView = ::BandListView;
    using BandStripView = ::BandStripView;
    using ViewStyleSwitch = ::ViewStyleSwitch;
    using PresetBar = ::PresetBar;
    using AbSwitch = ::AbSwitch;
    using PresetSaveOverlay = ::PresetSaveOverlay;
    using TutorialOverlay = ::TutorialOverlay;
    using RepaintWatchdog = ::RepaintWatchdog;
    using VelaBandPanel = ::VelaBandPanel;
    using Knob = KnobRow::Knob;

private:
    friend class EditorTestAccess;

    // Construction and wiring (LucentWeaverEditor.cpp).
    void buildMixKnob();
    void buildButtons();
    void buildPanels();
    void applyHelpTexts();
    void attachOpenGL();
    // Leaves OpenGL for JUCE's software renderer: the driver draws GL on the CPU.
    void paintInSoftware (const juce::String& renderer);
    juce::SettableTooltipClient* helpTarget (HelpTexts::Control);
    void closeOpenGestures() override;

    // Layout, display modes and scale (LucentWeaverEditorLayout.cpp).
    void applyLayout();
    void updateStripVisibility();
    void repaintLowerStrip();
    void listClicked();
    void overlayClicked();
    void viewStyleFlipped (bool consoleStrip) override;
    void toggleListMode();
    bool isListMode() const override { return listMode; }
    void setListMode (bool on) override;
    void applyGuiScale (float scale, bool persist);
    void showScaleMenu();
    void showRangeMenu();
    void applyGraphRange (float rangeDb, bool persist);
    void showHeaderMenu (juce::Point<int> screenPosition);
    juce::PopupMenu createHeaderMenu() const;
    void invalidateCaches();

    // The clocks (LucentWeaverEditorFrame.cpp).
    void timerCallback() override;
    void followParametersIntoDisplayEngine();
    void refreshAfterSoundChange();
    // Undo or redo the user's last edit (the processor keeps the history), then show the result.
    void undoEdit();
    void redoEdit();
    void updateHistoryButtons();
    // The MIX knob and the ACTIVE switch show what their parameters hold (automation, presets, undo).
    void updateMixReadout();
    void setUpGLContextOnce();
    void driveDisplayFrame() override;
    int framesSoFar() const override { return frameCounter; }
    bool isShown() const override { return isShowing(); }
    int shownBand() const override;
    double nowMs() const { return clock.nowMs(); }

    // Input (LucentWeaverEditorInput.cpp).
    void setIsolate (bool on);
    void resetAllBands();
    void showFilterTypeMenu (int band);
    GraphDragController::Context dragContext();
    int dragBand() const noexcept { return interaction.drag.getDragBand(); }

    // Painting (LucentWeaverEditorPaint.cpp).
    void paintEQGraph (juce::Graphics&, juce::Rectangle<int> graphBlock);
    GraphPaintContext makeGraphContext (juce::Rectangle<int> graphBlock) const;
    void showBandMoveRibbon (int from, int to, double elapsedMs);

    // What the parts ask of the editor.
    void knobEdited() override;
    void bandCarried() override;
    std::array<int, 6>& stripSlots() override { return stripSlotBands; }
    void typeValue (juce::Component& readout, ValueParser::Kind, const juce::String& current, ValueField::Accept) override;
    void typeValue (juce::Rectangle<int> screenArea, ValueParser::Kind, const juce::String& current,
                    std::function<juce::String (const ValueParser::Result&)>) override;
    // A press on the graph's band readout opens a field for its note or its level.
    bool typeAtGraphReadout (juce::Point<float> position);
    void openValueField (juce::Rectangle<int> over, ValueParser::Kind, const juce::String& current, ValueField::Accept);
    void selectBand (int band) override;
    int selectedBand() const override;
    void bandEdited (int band) override;
    int moveBand (int from, int to) override;
    void cardsChanged() override;
    void soundChanged() override { refreshAfterSoundChange(); }
    void saveCardClosed() override;
    juce::Component& editorComponent() override { return *this; }
    juce::Rectangle<int> tutorialTarget (TutorialSteps::Target) const override;
    void graphShapesChanged() override;
    juce::Component& menuParent() override { return *this; }
    void characterChanged() override;
    void matchCardClosed (bool applied) override;
    void matchPreviewChanged() override;
    void openMatchCard();

    LucentWeaverProcessor& processor;
    Environment environment;
    EditorClock& clock;
    SettingsWriter& params;   // the processor's: the one write path
    WeaverLookAndFeel lookAndFeel;
    EditorBackgroundPainter background;
    EditorLayout layout;
    juce::Rectangle<float> graphArea;
    std::array<int, kNumStripSlots> stripSlotBands {};

    // Children, in the order they are built.
    RepaintWatchdog watchdog { clock, *this };
    std::unique_ptr<KnobRow> knobRow;
    ClickToType mixClick; // before the knob whose readout it listens to, so it outlives it
    Knob mixKnob;
    juce::ToggleButton activeToggle;
    juce::TextButton isoButton { "ISO" }, resetButton { "RESET" }, helpButton { "?" };
    juce::TextButton uiScaleButton { juce::String (juce::CharPointer_UTF8 ("\xe2\xa4\xa2")) };
    juce::TextButton overlayButton;
    juce::TextButton rangeButton;
    juce::TextButton findButton { "FIND" };
    HistoryButton undoButton { HistoryButton::Direction::Undo }, redoButton { HistoryButton::Direction::Redo };
    ValueField valueField { clock };
    juce::TextButton listButton { juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1")) };
    std::unique_ptr<VelaBandPanel> velaBandPanel;
    std::unique_ptr<BandListView> bandListView;
    std::unique_ptr<BandStripView> bandStripView;
    std::unique_ptr<ViewStyleSwitch> viewStyleSwitch;
    CardStack cards { *this };
    std::unique_ptr<PresetControls> presets;
    std::unique_ptr<CharacterControls> character;
    std::unique_ptr<Guidance> guidance;
    std::unique_ptr<MatchCard> matchCard;
    ResonanceMarkers resonanceMarkers;
    unsigned findingsSeen = 0;
    void findClicked();
    void showFindState (bool on);
    void followFindings();
    // A press on a marker cuts its band (Alt: a notch); false when no marker is there.
    bool cutAtMarker (juce::Point<float> position, bool notch);

    bool mixDragging = false;
    std::unique_ptr<juce::OpenGLContext> glContext;
    std::unique_ptr<juce::VBlankAttachment> vblank;

    float guiScaleFactor = 1.0f;
    float graphRangeDb = 12.0f;
    float hostScaleFactor = 1.0f;
    bool overlayMode = false;
    bool listMode = false;
    bool consoleStripStyle = true;
    bool isolateLatched = false;
    bool glAttached = false;
    std::uint32_t followedMoves = 0;
    EngineSync::Globals followedGlobals { -1, -1, -1.0f, -1.0f };   // nothing followed yet
    juce::String softwareRasteriser;   // the driver's name, when OpenGL was left for it
    bool vsyncSwitchDone = false;
    bool sKeyLatch = false;
    // The arrow and page keys: a key held down (its repeats) is one step of the history.
    std::optional<SettingsWriter::Action> keyStep;
    int keyStepCode = 0;
    bool bandKey (const juce::KeyPress&);

    // Frame driving.
    EQGraph graph;
    DisplayFrameDriver frameDriver;
    int frameCounter = 0;
    int attachGeneration = 0;
    int displayPrepares = 0;
    float shownMix = -1.0f;
    // Repaints 0, 40 and 120 ms after the window is attached (some hosts map it late). Owned by
    // the editor, so closing the window cancels what is still pending.
    struct PostAttachRepaints : EditorClock::Timer
    {
        PostAttachRepaints (EditorClock& c, juce::Component& e) : EditorClock::Timer (c), editor (e) {}
        void start() { fired = 0; startTimer (1); }
        void timerCallback() override;
        juce::Component& editor;
        int fired = 0;
    } postAttachRepaints { clock, *this };

    // Pointer and keys on the graph; declared last so an open menu goes before what it uses.
    GraphInteraction interaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LucentWeaverEditor)
};
