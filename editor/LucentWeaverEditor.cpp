// Construction, wiring, window attach/detach and teardown of the editor; the poll.

#include "editor/LucentWeaverEditor.h"

#include "editor/EditorProperties.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>

namespace
{
// The poll and frame interval, in milliseconds: about 30 per second.
constexpr int kTimerMs = 33;
const auto kTransparent = juce::Colours::transparentBlack;

// Both fill colours are transparent, so only the text colour shows the state: white at offAlpha
// when off, the accent when on.
void styleUtilityButton (juce::TextButton& b, juce::Colour accent, float offAlpha)
{
    b.setColour (juce::TextButton::buttonColourId, kTransparent);
    b.setColour (juce::TextButton::buttonOnColourId, kTransparent);
    b.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (offAlpha));
    b.setColour (juce::TextButton::textColourOnId, accent);
}

EditorClock& clockOf (const LucentWeaverEditor::Environment& env)
{
    // Tests pass their own clock in the environment; without one, the editor runs on the real
    // clock.
    return env.clock != nullptr ? *env.clock : EditorClock::real();
}
} // namespace

// The host's path: a default-constructed Environment.
LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p) : LucentWeaverEditor (p, Environment {}) {}

juce::AudioProcessorEditor* LucentWeaverEditor::createForHost (LucentWeaverProcessor& p)
{
    return new LucentWeaverEditor (p);
}

// The members set up here reach each other: clock comes from environment, and graphView and
// postAttachRepaints are both given that clock.
LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p, Environment env)
    : juce::AudioProcessorEditor (p),
      processor (p),
      environment (std::move (env)),
      clock (clockOf (environment)),
      params (p.settings),
      stripSlots (defaultStripSlots()),
      graphView (p, clock, *this, lookAndFeel, stripSlots, typing),
      isolate (p.isolateRequested, [this] { repaint(); }),
      cards ([this]
      {
          // The shield lies under the tutorial, which takes its own presses.
          if (cards.isVisible() && guidance != nullptr)
              cards.toBehind (&guidance->tutorial());
          repaint();
      }),
      bandKeys (p.settings, [this] { refreshAfterSoundChange(); }),
      gl (*this, [this] { graphView.invalidateImages(); }),
      postAttachRepaints (clock, [this]
      {
          // The ticker re-arms itself with the differences between these offsets. Started at 1 ms
          // on attach, it repaints then, again 40 ms later and again 80 ms after that, and stops
          // after the third firing. With no peer it only counts.
          static constexpr int delaysMs[] = { 0, 40, 120 };
          if (getPeer() != nullptr)
              repaint();
          if (++postAttachRepaintsDone >= 3)
              postAttachRepaints.stopTimer();
          else
              postAttachRepaints.startTimer (delaysMs[postAttachRepaintsDone] - delaysMs[postAttachRepaintsDone - 1]);
      })
{
    const auto root = processor.apvts.state;
    // A missing or malformed flag gives overlay off and the console-strip style on.
    overlayMode = EditorProperties::readBool (root, StateProperties::overlay, false);
    consoleStripStyle = EditorProperties::readBool (root, StateProperties::bandViewStyle, true);

    setLookAndFeel (&lookAndFeel);
    // Opaque: the editor paints its whole area, so nothing behind it needs drawing.
    setOpaque (true);
    // The logical size; a stored interface scale is applied below as a transform.
    setSize (kWidth, kHeight);

    // Opening the editor changes nothing in the sound: the mode a session saved stays as it was.
    knobRow = std::make_unique<KnobRow> (processor.apvts, params, lookAndFeel, stripSlots, typing,
                                         KnobRow::Hooks { [this] { return graphView.shownBand(); },
                                                          [this] { graphView.repaintPlot(); },
                                                          [this] { graphView.bandCarried(); } });
    output.addTo (*this);
    buildButtons();
    addAndMakeVisible (*knobRow);

    // A stored scale within 0.01 of 1 leaves the editor unscaled; readGuiScale has already clamped
    // it.
    if (const auto stored = EditorProperties::readGuiScale (root); std::abs (stored - 1.0f) > 0.01f)
        applyGuiScale (stored, false);

    // A preset load first ends any edit in progress, then refreshes everything that shows the
    // sound. The third hook hands keyboard focus back only while the editor is showing.
    presets = std::make_unique<PresetControls> (processor, environment.userPresetFolder, lookAndFeel, clock, cards, *this,
                                                PresetControls::Hooks { [this] { endEditsInProgress(); },
                                                                        [this] { refreshAfterSoundChange(); },
                                                                        [this]
                                                                        {
                                                                            // Keys go back to the editor (Tab, S).
                                                                            if (isShowing())
                                                                                grabKeyboardFocus();
                                                                            repaint();
                                                                        } });
    addAndMakeVisible (presets->bar());
    addAndMakeVisible (presets->abSwitch());

    // The panels are built before guidance, whose last hook reaches bandListView.
    buildPanels();
    character = std::make_unique<CharacterControls> (processor.apvts, params, lookAndFeel, *this, [this] { refreshAfterSoundChange(); });
    addAndMakeVisible (*character);
    setWantsKeyboardFocus (true);

    // Guidance asks the editor for spotlight rectangles and the list mode, and can switch list
    // mode itself. Its last hook redraws the graph's shapes and, in list mode, refreshes the list
    // at once.
    guidance = std::make_unique<Guidance> (params, lookAndFeel, clock, cards, processor.apvts.state, environment.configFolder, *this,
                                           Guidance::Hooks { [this] (TutorialSteps::Target t) { return spotlightOf (t); },
                                                             [this] { return listMode; },
                                                             [this] (bool on) { setListMode (on); },
                                                             [this]
                                                             {
                                                                 graphView.shapesChanged();
                                                                 if (listMode)
                                                                     bandListView->refreshNow();
                                                             } });
    // These start hidden; each is shown by its own part when needed.
    addChildComponent (presets->saveCard());
    addChildComponent (cards);
    addChildComponent (guidance->tutorial());
    // When the match card applies its result, the whole editor refreshes; either way, the editor
    // repaints.
    matchCard = std::make_unique<MatchCard> (lookAndFeel,
                                             MatchCard::Hooks { [this] (bool applied)
                                                                {
                                                                    if (applied)
                                                                        refreshAfterSoundChange();
                                                                    repaint();
                                                                },
                                                                [this] { graphView.repaintPlot (4); } },
                                             processor.inputTap, params);
    addChildComponent (*matchCard);
    // Run after the knob row, character, find, history and match card exist, because helpTarget
    // dereferences each of them.
    applyHelpTexts();
    wireGraph();

    // Restored as stored; writing it back would mark the session changed just by opening.
    const auto help = guidance->storedHelpMode();
    helpButton.setToggleState (help, juce::dontSendNotification);
    guidance->setHelpMode (help, false);
    helpButton.onClick = [this] { guidance->setHelpMode (helpButton.getToggleState(), true); };

    // The header menu's Help items.
    graphView.interaction.onQuickStart = [this] { guidance->setQuickStartVisible (true); };
    graphView.interaction.onTutorial = [this] { guidance->startTutorial(); };

    gl.attach();
    // Lays out every child now that all of them exist.
    resized();
    // Counts this editor as a spectrum viewer; the destructor takes the count back down.
    processor.spectrumViewers.fetch_add (1, std::memory_order_relaxed);

    // The poll and the graph's frames run on the same interval.
    poller.startTimer (kTimerMs);
    graphView.startFrames (kTimerMs);
    repaint();

    if (environment.autoStartTutorial)
        guidance->scheduleAutoStart();
}

LucentWeaverEditor::~LucentWeaverEditor()
{
    // Open menus are closed first, before the components they belong to are torn down.
    juce::PopupMenu::dismissAllActiveMenus();
    character.reset(); // its menu is a child of this editor
    // Nobody looks at the findings once the window is gone: the finder stops computing.
    processor.inputTap.setFinding (false);
    processor.spectrumViewers.fetch_sub (1, std::memory_order_relaxed);

    // GL is detached, any open edit is ended so no gesture stays held, and both timers are stopped
    // before the members are destroyed.
    gl.detach();
    endEditsInProgress();
    graphView.stopFrames();
    poller.stopTimer();
    // The look and feel is a member, so it is cleared from the editor before that member is
    // destroyed.
    setLookAndFeel (nullptr);
}

void LucentWeaverEditor::buildButtons()
{
    const auto accent = lookAndFeel.accent;

    styleUtilityButton (isolate.button(), accent, 0.6f);
    // Its presses come to the editor's mouseDown, which lets an open card take them first.
    isolate.button().addMouseListener (this, false);
    addAndMakeVisible (isolate.button());

    // Reset has its own colours: a faint white fill when on, unlike the transparent utility
    // buttons.
    resetButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha (0.3f));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.6f));
    resetButton.setColour (juce::TextButton::textColourOnId, accent);
    resetButton.onClick = [this] { resetAllBands(); };
    addAndMakeVisible (resetButton);

    styleUtilityButton (helpButton, accent, 0.55f);
    helpButton.getProperties().set ("wrenUtil", true);
    helpButton.setClickingTogglesState (true);
    addAndMakeVisible (helpButton);

    styleUtilityButton (uiScaleButton, accent, 0.55f);
    uiScaleButton.getProperties().set ("wrenUtil", true);
    uiScaleButton.onClick = [this] { showScaleMenu(); };
    addAndMakeVisible (uiScaleButton);

    styleUtilityButton (overlayButton, accent, 0.55f);
    overlayButton.getProperties().set ("velaGlyph", "overlay");
    overlayButton.setClickingTogglesState (true);
    overlayButton.onClick = [this] { overlayClicked(); };
    // Shows the stored overlay state without firing overlayClicked.
    overlayButton.setToggleState (overlayMode, juce::dontSendNotification);
    addAndMakeVisible (overlayButton);

    auto& range = graphView.rangeButton();
    styleUtilityButton (range, accent, 0.8f);
    range.getProperties().set ("wrenUtil", true);
    addAndMakeVisible (range);

    // Find reaches the graph for its plot area and to repaint it, and refreshes the editor after
    // it changes the sound.
    find = std::make_unique<FindControls> (processor.inputTap, params,
                                           FindControls::Hooks { [this] { return graphView.plot(); },
                                                                 [this] { graphView.repaintPlot(); },
                                                                 [this] { refreshAfterSoundChange(); } });
    styleUtilityButton (find->button(), accent, 0.8f);
    find->button().getProperties().set ("wrenUtil", true);
    find->button().getProperties().set ("velaLitWhenOn", true);
    addAndMakeVisible (find->button());
    // Applies the graph's current range now that the range button exists and is styled.
    graphView.applyRange (graphView.rangeDb(), false);

    // Undo and redo are given hooks to end any edit in progress and to refresh the editor for the
    // restored sound.
    history = std::make_unique<HistoryControls> (params.history(), HistoryControls::Hooks { [this] { endEditsInProgress(); },
                                                                                            [this] { refreshAfterSoundChange(); } });
    addAndMakeVisible (history->undoButton());
    addAndMakeVisible (history->redoButton());

    velaBandPanel = std::make_unique<VelaBandPanel>();
    addChildComponent (*velaBandPanel);
    // Created hidden and sent behind the children added so far, so it lies under the controls
    // placed over it.
    velaBandPanel->toBack();
}

void LucentWeaverEditor::buildPanels()
{
    styleUtilityButton (listButton, lookAndFeel.accent, 0.6f);
    listButton.setClickingTogglesState (true);
    listButton.onClick = [this] { listClicked(); };

    // Both band panels reach the rest of the editor through the four calls of BandPanelHost (the
    // graph answers them); every parameter write they cause is a gesture of its own or part of a
    // drag's.
    bandListView = std::make_unique<BandListView> (clock);
    // Both panels share the same context fields and start hidden.
    bandStripView = std::make_unique<BandStripView> (clock);
    for (auto* context : { &bandListView->context, &bandStripView->context })
    {
        context->params = &params;
        context->lookAndFeel = &lookAndFeel;
        context->host = &graphView;
        context->typing = &typing;
    }
    addChildComponent (*bandListView);
    addChildComponent (*bandStripView);

    viewStyleSwitch = std::make_unique<ViewStyleSwitch>();
    viewStyleSwitch->setColour (juce::TextButton::buttonColourId, kTransparent);
    viewStyleSwitch->setColour (juce::TextButton::buttonOnColourId, kTransparent);
    viewStyleSwitch->setLookAndFeelPointer (&lookAndFeel);
    // The switch starts at the stored style and reports back through owner.
    viewStyleSwitch->setState (consoleStripStyle);
    viewStyleSwitch->owner = this;
    addChildComponent (*viewStyleSwitch);
    addAndMakeVisible (listButton);
}

void LucentWeaverEditor::wireGraph()
{
    // The graph asks the editor through these callbacks whenever it needs the answer, instead of
    // holding the parts themselves.
    auto& s = graphView.sources;
    s.listDragging = [this] { return bandListView->isDragging(); };
    s.stripDragging = [this] { return bandStripView->isDragging(); };
    s.qKnobDragging = [this] { return knobRow->isQDragging(); };
    // A part that is absent gives null or false instead of being dereferenced.
    s.resonances = [this] { return find != nullptr ? find->markersToDraw() : nullptr; };
    s.match = [this] { return matchCard != nullptr ? static_cast<const MatchCard&> (*matchCard).getSession() : nullptr; };
    s.demoActive = [this] { return guidance != nullptr && guidance->isDemoActive(); };
    s.glAttached = [this] { return gl.isAttached(); };
    s.guiScale = [this] { return guiScaleFactor; };
    s.beforeFrame = [this] { gl.setUpOnce(); };
    s.rangeChanged = [this] { invalidateCaches(); };
}

juce::SettableTooltipClient* LucentWeaverEditor::helpTarget (HelpTexts::Control control)
{
    using C = HelpTexts::Control;
    // Maps each help control to the component that carries its tooltip; a value outside the switch
    // gives null, which applyHelpTexts skips.
    switch (control)
    {
        case C::Iso: return &isolate.button();
        case C::Reset: return &resetButton;
        case C::Help: return &helpButton;
        case C::AbSwitch: return &presets->abSwitch();
        case C::UiScale: return &uiScaleButton;
        case C::Overlay: return &overlayButton;
        case C::Select: return &knobRow->knob (KnobRow::Select).slider;
        case C::Gain: return &knobRow->knob (KnobRow::Gain).slider;
        case C::Slope: return &knobRow->knob (KnobRow::Slope).slider;
        case C::Q: return &knobRow->knob (KnobRow::Q).slider;
        case C::Mix: return &output.mixKnob().slider;
        case C::Active: return &output.activeToggle();
        case C::List: return &listButton;
        case C::Mode: return &character->modeButton();
        case C::Sustain: return &character->sustainKnob().slider;
        case C::ShelfDip: return &character->dipKnob().slider;
        case C::GraphRange: return &graphView.rangeButton();
        case C::Find: return &find->button();
        case C::Undo: return &history->undoButton();
        case C::Redo: return &history->redoButton();
        case C::MatchReference: return &matchCard->referenceButton;
        case C::MatchLearnReference: return &matchCard->learnReferenceButton;
        case C::MatchLearnTrack: return &matchCard->learnTrackButton;
        case C::MatchAmount: return &matchCard->amountSlider;
        case C::MatchSmoothing: return &matchCard->smoothButtons[0];
        case C::MatchApply: return &matchCard->applyButton;
    }
    return nullptr;
}

void LucentWeaverEditor::applyHelpTexts()
{
    for (const auto control : HelpTexts::controls())
        if (auto* client = helpTarget (control))
            client->setTooltip (HelpTexts::text (control));
    // The three smoothing choices share one text.
    for (auto* b : { &matchCard->smoothButtons[1], &matchCard->smoothButtons[2] })
        b->setTooltip (HelpTexts::text (HelpTexts::Control::MatchSmoothing));
}

juce::Rectangle<int> LucentWeaverEditor::spotlightOf (TutorialSteps::Target target) const
{
    using T = TutorialSteps::Target;
    // None, and any value not listed, gives an empty rectangle.
    switch (target)
    {
        case T::Graph: return TutorialSteps::graphSpotlight (graphView.plot());
        case T::AbSwitch: return presets->abSwitch().getBounds().expanded (8);
        case T::BandKnobs:
        {
            // SELECT and Q are the outer knobs, so their union spans all four sliders. It is
            // widened by 8 on each side and by 22 above and below to take in the titles and
            // readouts.
            const auto u = knobRow->sliderBoundsInParent (KnobRow::Select).getUnion (knobRow->sliderBoundsInParent (KnobRow::Q));
            return { u.getX() - 8, u.getY() - 22, u.getWidth() + 16, u.getHeight() + 44 };
        }
        case T::ListButton: return listButton.getBounds().expanded (6);
        // A hidden list gives an empty rectangle.
        case T::BandList: return bandListView->isVisible() ? bandListView->getBounds().expanded (8) : juce::Rectangle<int>();
        case T::Iso: return isolate.button().getBounds().expanded (6);
        // The mode spotlight also covers the layout's mode control rectangle.
        case T::ModeControl: return character->getBoundsInParent().getUnion (layout.modeControl).expanded (6);
        case T::HelpAndScale: return helpButton.getBounds().getUnion (uiScaleButton.getBounds()).expanded (6);
        case T::Header: return TutorialSteps::headerSpotlight (getWidth());
        case T::None: break;
    }
    return {};
}

void LucentWeaverEditor::pollParts()
{
    // The value knobs are left to a graph drag whenever dragBand is 0 or more.
    knobRow->follow (graphView.dragBand() >= 0);
    output.poll();
    character->follow();
    history->poll();
    graphView.followParameters();
    matchCard->poll();
    find->poll();
}

void LucentWeaverEditor::refreshAfterSoundChange()
{
    // Unlike the poll, the knobs are pulled even while a band is dragged. The graph's response
    // cache and images are also dropped, so the new sound is drawn fresh.
    graphView.followParameters();
    knobRow->follow (false);
    output.poll();
    character->follow();
    updateStripVisibility();   // refreshes the band panel that is showing
    graphView.graph.responseCache.valid = false;
    graphView.invalidateImages();
    presets->bar().repaint();
    repaint();
}

void LucentWeaverEditor::endEditsInProgress()
{
    // Ends, in this order: a stepping key, a knob drag, any other held gesture, then a graph
    // interaction.
    bandKeys.endStep();
    knobRow->closeGesture();
    params.endHeldGestures();
    graphView.abandonInteraction();
}

void LucentWeaverEditor::resetAllBands()
{
    {
        // Every band's gain, Q, type and slope return to their defaults inside one batch, which
        // ends at the closing brace before the slots are reset.
        SettingsWriter::Batch batch (params);

        for (int b = 0; b < ParamIDs::kNumBands; ++b)
            for (const auto which : { ParamIDs::BandGain, ParamIDs::BandQ, ParamIDs::BandType, ParamIDs::BandSlope })
                params.setOnce (params.band (which, b), ParamIDs::kBandParams[which].defaultValue);
    }

    // The strip slots return to their defaults along with the bands.
    stripSlots = defaultStripSlots();
    repaint();
}

void LucentWeaverEditor::openMatchCard()
{
    // Before the processor is prepared its sample rate is 0; in that case the card gets 48000.
    matchCard->open (getLocalBounds(), processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0);
}

void LucentWeaverEditor::parentHierarchyChanged()
{
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff08080a));

    // Incremented on every attach and detach.
    ++attachGeneration;

    // On screen: the caches are rebuilt for the new window, GL is reattached, and the three
    // follow-up repaints start.
    if (getPeer() != nullptr)
    {
        invalidateCaches();
        gl.reattached();
        repaint();
        postAttachRepaintsDone = 0;
        postAttachRepaints.startTimer (1);
        return;
    }
    // Off screen: the follow-up repaints stop.
    postAttachRepaints.stopTimer();

    // Taken off screen: nothing may stay half-done while no window shows it, and the cached
    // renders are let go (a fresh painter holds no images).
    endEditsInProgress();
    background = EditorBackgroundPainter();
    graphView.releaseImages();
}
