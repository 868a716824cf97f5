#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "editor/EditorBackgroundPainter.h"
#include "editor/EditorClock.h"
#include "editor/EditorLayout.h"
#include "editor/KnobRow.h"
#include "editor/cards/CardStack.h"
#include "editor/character/CharacterControls.h"
#include "editor/find/FindControls.h"
#include "editor/gl/GLAttachment.h"
#include "editor/graph/GraphView.h"
#include "editor/graph/StripSlots.h"
#include "editor/guidance/Guidance.h"
#include "editor/guidance/HelpTexts.h"
#include "editor/history/HistoryControls.h"
#include "editor/isolate/IsolateSwitch.h"
#include "editor/keys/SelectedBandKeys.h"
#include "editor/match/MatchCard.h"
#include "editor/output/OutputControls.h"
#include "editor/panels/ViewStyleSwitch.h"
#include "editor/presets/PresetControls.h"
#include "editor/typing/ValueTyping.h"
#include "style/WeaverLookAndFeel.h"

class BandListView;
class BandStripView;
class LucentWeaverProcessor;
class SettingsWriter;
class VelaBandPanel;

// The plug-in's editor window: a fixed logical 1280 x 720 area, scaled as a whole by a transform.
// The editor builds its parts, lays them out and wires them to each other; each part keeps its
// own state, its poll and its keys in its own folder, and reaches the rest only through the hooks
// (or the one-call owner interface) it is given. Where each concern lives:
//   the graph, its frames and the pointer on it   graph/GraphView
//   the band knobs; MIX and ACTIVE                 KnobRow; output/OutputControls
//   the band list and console strip                panels/
//   presets and A/B; mode and character            presets/PresetControls; character/
//   undo and redo                                  history/HistoryControls (steps: plugin/EditHistory)
//   FIND; MATCH                                    find/FindControls; match/MatchCard
//   typed values; band keys; isolation             typing/ValueTyping; keys/SelectedBandKeys; isolate/
//   hover help, Quick Start, tutorial; cards       guidance/Guidance; cards/CardStack
//   painting through OpenGL or in software         gl/GLAttachment
// The editor's own functions are split over LucentWeaverEditor*.cpp: construction and wiring,
// layout and scale, and the forwarding of input and painting. Tests and tools reach its parts
// through EditorTestAccess.
class LucentWeaverEditor : public juce::AudioProcessorEditor,
                           private ViewStyleSwitch::Owner
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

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
    static juce::AudioProcessorEditor* createForHost (LucentWeaverProcessor&);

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

    // The UI scale steps as a menu, the current one ticked; item ids are the percentages plus idOffset.
    static juce::PopupMenu createScaleMenu (float currentScale, int idOffset);

private:
    friend class EditorTestAccess;

    // Construction and wiring (LucentWeaverEditor.cpp).
    void buildButtons();
    void buildPanels();
    void wireGraph();
    void applyHelpTexts();
    juce::SettableTooltipClient* helpTarget (HelpTexts::Control);
    juce::Rectangle<int> spotlightOf (TutorialSteps::Target) const;
    // The poll (every 33 ms): each part follows what it shows.
    void pollParts();
    // The sound changed as a whole (a preset, undo, a key): everything that shows it follows now.
    void refreshAfterSoundChange();
    // Ends every drag, held gesture and key step, and closes the type menu.
    void endEditsInProgress();
    void resetAllBands();
    void openMatchCard();

    // Layout, display modes and scale (LucentWeaverEditorLayout.cpp).
    void applyLayout();
    void invalidateCaches();
    void updateStripVisibility();
    void repaintLowerStrip();
    void repaintAroundBandKnobs();
    void listClicked();
    void overlayClicked();
    void viewStyleFlipped (bool consoleStrip) override;
    void toggleListMode();
    void setListMode (bool on);
    void applyGuiScale (float scale, bool persist);
    void showScaleMenu();
    juce::PopupMenu createHeaderMenu() const;
    void showHeaderMenu (juce::Point<int> screenPosition);

    LucentWeaverProcessor& processor;
    Environment environment;
    EditorClock& clock;
    SettingsWriter& params;   // the processor's: the one write path
    WeaverLookAndFeel lookAndFeel;
    EditorBackgroundPainter background;
    EditorLayout layout;
    StripSlots stripSlots;
    ValueTyping typing { clock, *this };
    GraphView graphView;

    // Children, in the order they are built.
    std::unique_ptr<KnobRow> knobRow;
    OutputControls output { params, lookAndFeel, typing };
    IsolateSwitch isolate;
    juce::TextButton resetButton { "RESET" }, helpButton { "?" };
    juce::TextButton uiScaleButton { juce::String (juce::CharPointer_UTF8 ("\xe2\xa4\xa2")) };
    juce::TextButton overlayButton;
    std::unique_ptr<FindControls> find;
    std::unique_ptr<HistoryControls> history;
    juce::TextButton listButton { juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1")) };
    std::unique_ptr<VelaBandPanel> velaBandPanel;
    std::unique_ptr<BandListView> bandListView;
    std::unique_ptr<BandStripView> bandStripView;
    std::unique_ptr<ViewStyleSwitch> viewStyleSwitch;
    CardStack cards;
    std::unique_ptr<PresetControls> presets;
    std::unique_ptr<CharacterControls> character;
    std::unique_ptr<Guidance> guidance;
    std::unique_ptr<MatchCard> matchCard;
    SelectedBandKeys bandKeys;
    GLAttachment gl;

    float guiScaleFactor = 1.0f;
    float hostScaleFactor = 1.0f;
    bool overlayMode = false;
    bool listMode = false;
    bool consoleStripStyle = true;
    int attachGeneration = 0;

    // Repaints 0, 40 and 120 ms after the window is attached (some hosts map it late). Owned by
    // the editor, so closing the window cancels what is still pending.
    EditorClock::Ticker postAttachRepaints;
    int postAttachRepaintsDone = 0;

    EditorClock::Ticker poller { clock, [this] { pollParts(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LucentWeaverEditor)
};
