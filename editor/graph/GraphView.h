#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "editor/EditorClock.h"
#include "editor/RepaintWatchdog.h"
#include "editor/graph/DisplayFrameDriver.h"
#include "editor/graph/EQGraph.h"
#include "editor/graph/GraphInteraction.h"
#include "editor/graph/StripSlots.h"
#include "editor/panels/BandPanelContext.h"
#include "plugin/EngineSync.h"

class LucentWeaverProcessor;
class MatchSession;
class ResonanceMarkers;
class SettingsWriter;
class ValueTyping;
class WeaverLookAndFeel;

// The graph as the editor shows it: the plot's place and range, its painting, its display frames
// (on the vertical blank, or the watchdog when blanks stop), the display engine following what
// the host moved, the pointer on the plot, and the band selection and moves the knobs and the
// band panels ask for. The graph is painted into the editor (it is not a component of its own):
// this repaints the plot's rectangle of the editor. Message thread only.
class GraphView : public BandPanelHost, private RepaintWatchdog::Frames
{
public:
    // What the graph reads of the rest of the editor, wired by the editor; each may stay empty.
    struct Sources
    {
        std::function<bool()> listDragging, stripDragging;  // a band panel drag under way
        std::function<bool()> qKnobDragging;
        std::function<const ResonanceMarkers*()> resonances;
        std::function<const MatchSession*()> match;
        std::function<bool()> demoActive;                   // the tutorial's shapes are on the graph
        std::function<bool()> glAttached;
        std::function<float()> guiScale;
        std::function<void()> beforeFrame;                  // first thing on every display frame
        std::function<void()> rangeChanged;                 // the editor's cached plates redraw
    };

    GraphView (LucentWeaverProcessor&, EditorClock&, juce::Component& editor, const WeaverLookAndFeel&, StripSlots&,
               ValueTyping&);
    ~GraphView() override;

    Sources sources;

    // Starts the frames: the vertical blank and the watchdog.
    void startFrames (int watchdogMs);
    void stopFrames();

    // The plot, as the layout places it: painted here and hit-tested here.
    void setPlot (juce::Rectangle<float> plot) noexcept { plotArea = plot; }
    juce::Rectangle<float> plot() const noexcept { return plotArea; }
    void repaintPlot (int margin = 0);

    // The range switch (±6 .. ±36 dB) and its menu; `persist` keeps the choice with the session.
    juce::TextButton& rangeButton() noexcept { return range; }
    float rangeDb() const noexcept { return graphRangeDb; }
    void applyRange (float rangeDb, bool persist);
    void showRangeMenu();

    // Painting.
    void paintGraph (juce::Graphics&, juce::Rectangle<int> graphBlock);
    GraphPaintContext makeContext (juce::Rectangle<int> graphBlock) const;
    void showBandMoveRibbon (int from, int to, double elapsedMs);
    void invalidateImages() noexcept { graph.invalidateImages(); }
    void releaseImages() { graph.releaseImages(); }

    // The poll: the display engine follows the host's moves (automation, state loads).
    void followParameters();
    void driveDisplayFrame() override;
    int framesSoFar() const override { return frameCounter; }
    // One tick of the watchdog, as its timer gives it (tests).
    void watchdogTick() { watchdog.timerCallback(); }
    int displayPrepares() const noexcept { return prepares; }

    // The band the knobs and the readout show: the one dragged, else the selected one.
    int shownBand() const;
    int dragBand() const noexcept { return interaction.drag.getDragBand(); }

    // The pointer on the plot, in the editor's coordinates. A press may start a drag or open the
    // type menu (true when it was on a band); a press on the readout opens a field for its note
    // or its level.
    bool pointerDown (const juce::MouseEvent&);
    bool typeAtReadout (juce::Point<float> position);
    // `onEditor`: the pointer is over the editor itself, not a child; `overPlot`: and over the plot.
    void pointerMove (juce::Point<float> position, bool onEditor, bool overPlot);
    void pointerLeft();
    void pointerDrag (juce::Point<float> position);
    void pointerUp();
    void pointerDoubleClick (juce::Point<float> position);
    void showTypeMenu (int band);
    // Ends a drag and closes the type menu (the window closes, a sound loads).
    void abandonInteraction();

    // What the knobs, the panels and guidance tell the graph.
    void selectBand (int band) override;
    int selectedBand() const override;
    void bandEdited (int band) override;
    int moveBand (int from, int to) override;
    // SELECT carried a band: the curve jumps with it instead of sliding across.
    void bandCarried();
    // Shapes appeared or went outside the parameters (the tutorial's demonstrations).
    void shapesChanged();

    EQGraph graph;
    DisplayFrameDriver frameDriver;
    // Declared after the graph, so an open menu goes before what it uses.
    GraphInteraction interaction;

private:
    bool isShown() const override { return editor.isShowing(); }
    GraphDragController::Context dragContext();

    LucentWeaverProcessor& processor;
    SettingsWriter& params;
    EditorClock& clock;
    juce::Component& editor;
    const WeaverLookAndFeel& lookAndFeel;
    StripSlots& stripSlots;
    ValueTyping& typing;

    juce::Rectangle<float> plotArea;
    float graphRangeDb = 12.0f;
    juce::TextButton range;

    RepaintWatchdog watchdog;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    int frameCounter = 0;
    int prepares = 0;
    std::uint32_t followedMoves = 0;
    EngineSync::Globals followedGlobals { -1, -1, -1.0f, -1.0f };   // nothing followed yet

    JUCE_DECLARE_NON_COPYABLE (GraphView)
};
