// Construction, wiring, window attach/detach and teardown of the editor.

#include "editor/LucentWeaverEditor.h"

#include "editor/EditorProperties.h"
#include "editor/graph/BandMove.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kTimerMs = 33;
const auto kTransparent = juce::Colours::transparentBlack;

void styleUtilityButton (juce::TextButton& b, juce::Colour accent, float offAlpha)
{
    b.setColour (juce::TextButton::buttonColourId, kTransparent);
    b.setColour (juce::TextButton::buttonOnColourId, kTransparent);
    b.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (offAlpha));
    b.setColour (juce::TextButton::textColourOnId, accent);
}

EditorClock& clockOf (const LucentWeaverEditor::Environment& env)
{
    return env.clock != nullptr ? *env.clock : EditorClock::real();
}
} // namespace

LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p) : LucentWeaverEditor (p, Environment {}) {}

juce::AudioProcessorEditor* LucentWeaverEditor::create (LucentWeaverProcessor& p)
{
    return new LucentWeaverEditor (p);
}

LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p, Environment env)
    : juce::AudioProcessorEditor (p),
      EditorClock::Timer (clockOf (env)),
      processor (p),
      environment (std::move (env)),
      clock (clockOf (environment)),
      params (p.settings),
      stripSlotBands (stripDefaultBands())
{
    const auto root = processor.apvts.state;
    overlayMode = EditorProperties::readBool (root, StateProperties::overlay, false);
    consoleStripStyle = EditorProperties::readBool (root, StateProperties::bandViewStyle, true);
    graphRangeDb = EditorProperties::readGraphRange (root);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setSize (kWidth, kHeight);

    // Opening the editor changes nothing in the sound: the mode a session saved stays as it was.
    knobRow = std::make_unique<KnobRow> (processor.apvts, params, lookAndFeel, static_cast<KnobRow::Owner&> (*this));
    buildMixKnob();
    buildButtons();
    addAndMakeVisible (*knobRow);

    if (const auto stored = EditorProperties::readGuiScale (root); std::abs (stored - 1.0f) > 0.01f)
        applyGuiScale (stored, false);

    presets = std::make_unique<PresetControls> (processor, environment.userPresetFolder, lookAndFeel, clock, cards,
                                                 static_cast<PresetControls::Owner&> (*this));
    addAndMakeVisible (presets->bar());
    addAndMakeVisible (presets->abSwitch());

    buildPanels();
    character = std::make_unique<CharacterControls> (processor.apvts, params, lookAndFeel,
                                                     static_cast<CharacterControls::Owner&> (*this));
    addAndMakeVisible (*character);
    setWantsKeyboardFocus (true);

    guidance = std::make_unique<Guidance> (params, lookAndFeel, clock, cards, processor.apvts.state, environment.configFolder,
                                           static_cast<Guidance::Owner&> (*this));
    addChildComponent (presets->saveCard());
    addChildComponent (cards);
    addChildComponent (guidance->tutorial());
    MatchCard::Owner& matchOwner = *this;
    matchCard = std::make_unique<MatchCard> (lookAndFeel, matchOwner, processor.inputTap, params);
    addChildComponent (*matchCard);
    applyHelpTexts();

    // Restored as stored; writing it back would mark the session changed just by opening.
    const auto help = guidance->storedHelpMode();
    helpButton.setToggleState (help, juce::dontSendNotification);
    guidance->setHelpMode (help, false);
    helpButton.onClick = [this] { guidance->setHelpMode (helpButton.getToggleState(), true); };

    // The header menu's Help items.
    interaction.onQuickStart = [this] { guidance->setQuickStartVisible (true); };
    interaction.onTutorial = [this] { guidance->startTutorial(); };

    attachOpenGL();
    resized();
    processor.spectrumViewers.fetch_add (1, std::memory_order_relaxed);

    startTimer (kTimerMs);
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this]
    {
        ++frameCounter;
        driveDisplayFrame();
    });
    watchdog.startTimer (kTimerMs);
    repaint();

    if (environment.autoStartTutorial)
        guidance->scheduleAutoStart();
}

LucentWeaverEditor::~LucentWeaverEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    character.reset(); // its menu is a child of this editor
    // Nobody looks at the findings once the window is gone: the finder stops computing.
    processor.inputTap.setFinding (false);
    processor.spectrumViewers.fetch_sub (1, std::memory_order_relaxed);

    if (glContext != nullptr)
        glContext->detach();

    if (isolateLatched)
        processor.isolateRequested.store (false);

    closeOpenGestures();
    vblank.reset();
    watchdog.stopTimer();
    stopTimer();
    setLookAndFeel (nullptr);
}

void LucentWeaverEditor::buildMixKnob()
{
    auto& mix = mixKnob.slider;
    mix.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mix.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mix.setRange (0.0, 1.0, 0.01);
    mix.setValue (1.0, juce::dontSendNotification);
    mix.setDoubleClickReturnValue (true, 1.0);
    mix.setBufferedToImage (true);
    addAndMakeVisible (mix);

    for (auto* label : { &mixKnob.title, &mixKnob.value })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, lookAndFeel.accent);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    mixKnob.title.setText ("MIX", juce::dontSendNotification);
    mixKnob.title.setFont (WeaverLookAndFeel::getCustomLabelFont (9.0f));
    mixKnob.title.setComponentID ("knobTitle");
    mixKnob.value.setFont (WeaverLookAndFeel::getValueFont (9.0f));
    mixKnob.value.setComponentID ("knobValue");

    // Written through the one write path like every knob: a drag is one held gesture and one step
    // of the history; the poll shows what the parameter holds.
    if (auto* param = params.global (ParamIDs::mix))
    {
        mix.setValue (params.real (param, 1.0f), juce::dontSendNotification);
        mix.onDragStart = [this] { mixDragging = true; };
        mix.onDragEnd = [this]
        {
            mixDragging = false;
            params.endHeldGestures();
        };
        mix.onValueChange = [this, param]
        {
            if (mixDragging)
                params.setHeld (param, (float) mixKnob.slider.getValue());
            else if (std::abs (params.real (param, 1.0f) - (float) mixKnob.slider.getValue()) > 1.0e-6f)
                params.setOnce (param, (float) mixKnob.slider.getValue());
            updateMixReadout();
        };

        mixKnob.value.setInterceptsMouseClicks (true, false);
        mixKnob.value.setMouseCursor (juce::MouseCursor::IBeamCursor);
        mixClick.onPress = [this, param]
        {
            typeValue (mixKnob.value, ValueParser::Kind::Mix, mixKnob.value.getText(), [this, param] (const ValueParser::Result& r)
            {
                params.setOnce (param, (float) r.value);
                mixKnob.slider.setValue (params.real (param, 1.0f), juce::dontSendNotification);
                updateMixReadout();
                return mixKnob.value.getText();
            });
        };
        mixKnob.value.addMouseListener (&mixClick, false);
    }
}

void LucentWeaverEditor::typeValue (juce::Component& readout, ValueParser::Kind kind, const juce::String& current,
                                    ValueField::Accept accept)
{
    openValueField (getLocalArea (&readout, readout.getLocalBounds()), kind, current, std::move (accept));
}

void LucentWeaverEditor::typeValue (juce::Rectangle<int> screenArea, ValueParser::Kind kind, const juce::String& current,
                                    std::function<juce::String (const ValueParser::Result&)> accept)
{
    openValueField (getLocalArea (nullptr, screenArea), kind, current, std::move (accept));
}

void LucentWeaverEditor::openValueField (juce::Rectangle<int> over, ValueParser::Kind kind, const juce::String& current,
                                         ValueField::Accept accept)
{
    const auto area = over.withSizeKeepingCentre (juce::jmax (over.getWidth() + 12, 88), juce::jmax (over.getHeight() + 4, 20));
    valueField.open (*this, area.constrainedWithin (getLocalBounds()), kind, current, std::move (accept));
}

void LucentWeaverEditor::buildButtons()
{
    const auto accent = lookAndFeel.accent;

    activeToggle.setButtonText ({});
    addAndMakeVisible (activeToggle);
    // Through the one write path: a click is one gesture and one step of the history; the poll
    // shows what the parameter holds.
    if (auto* param = params.global (ParamIDs::active))
    {
        activeToggle.setClickingTogglesState (true);
        activeToggle.setToggleState (params.real (param, 1.0f) > 0.5f, juce::dontSendNotification);
        activeToggle.onClick = [this, param] { params.setOnce (param, activeToggle.getToggleState() ? 1.0f : 0.0f); };
    }

    styleUtilityButton (isoButton, accent, 0.6f);
    isoButton.addMouseListener (this, false);
    addAndMakeVisible (isoButton);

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
    overlayButton.setToggleState (overlayMode, juce::dontSendNotification);
    addAndMakeVisible (overlayButton);

    styleUtilityButton (rangeButton, accent, 0.8f);
    rangeButton.getProperties().set ("wrenUtil", true);
    rangeButton.onClick = [this] { showRangeMenu(); };
    addAndMakeVisible (rangeButton);

    styleUtilityButton (findButton, accent, 0.8f);
    findButton.getProperties().set ("wrenUtil", true);
    findButton.getProperties().set ("wrenLitWhenOn", true);
    findButton.setClickingTogglesState (true);
    showFindState (processor.inputTap.isFinding());
    findButton.onClick = [this] { findClicked(); };
    addAndMakeVisible (findButton);
    applyGraphRange (graphRangeDb, false);

    undoButton.onClick = [this] { undoEdit(); };
    redoButton.onClick = [this] { redoEdit(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    updateHistoryButtons();

    velaBandPanel = std::make_unique<VelaBandPanel>();
    addChildComponent (*velaBandPanel);
    velaBandPanel->toBack();
}

void LucentWeaverEditor::buildPanels()
{
    styleUtilityButton (listButton, lookAndFeel.accent, 0.6f);
    listButton.setClickingTogglesState (true);
    listButton.onClick = [this] { listClicked(); };

    // Both band panels reach the rest of the editor through the four calls of BandPanelHost;
    // every parameter write they cause is a gesture of its own or part of a drag's.
    bandListView = std::make_unique<BandListView> (clock);
    bandStripView = std::make_unique<BandStripView> (clock);
    for (auto* context : { &bandListView->context, &bandStripView->context })
    {
        context->params = &params;
        context->lookAndFeel = &lookAndFeel;
        context->host = this;
    }
    addChildComponent (*bandListView);
    addChildComponent (*bandStripView);

    viewStyleSwitch = std::make_unique<ViewStyleSwitch>();
    viewStyleSwitch->setColour (juce::TextButton::buttonColourId, kTransparent);
    viewStyleSwitch->setColour (juce::TextButton::buttonOnColourId, kTransparent);
    viewStyleSwitch->setLookAndFeelPointer (&lookAndFeel);
    viewStyleSwitch->setState (consoleStripStyle);
    viewStyleSwitch->owner = this;
    addChildComponent (*viewStyleSwitch);
    addAndMakeVisible (listButton);
}

juce::SettableTooltipClient* LucentWeaverEditor::helpTarget (HelpTexts::Control control)
{
    using C = HelpTexts::Control;
    switch (control)
    {
        case C::Iso: return &isoButton;
        case C::Reset: return &resetButton;
        case C::Help: return &helpButton;
        case C::AbSwitch: return &presets->abSwitch();
        case C::UiScale: return &uiScaleButton;
        case C::Overlay: return &overlayButton;
        case C::Select: return &knobRow->knob (KnobRow::Select).slider;
        case C::Gain: return &knobRow->knob (KnobRow::Gain).slider;
        case C::Slope: return &knobRow->knob (KnobRow::Slope).slider;
        case C::Q: return &knobRow->knob (KnobRow::Q).slider;
        case C::Mix: return &mixKnob.slider;
        case C::Active: return &activeToggle;
        case C::List: return &listButton;
        case C::Mode: return &character->modeButton();
        case C::Sustain: return &character->sustainKnob().slider;
        case C::ShelfDip: return &character->dipKnob().slider;
        case C::GraphRange: return &rangeButton;
        case C::Find: return &findButton;
        case C::Undo: return &undoButton;
        case C::Redo: return &redoButton;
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

void LucentWeaverEditor::attachOpenGL()
{
    // Set at all, even empty, means software painting (drivers that misbehave, remote displays).
    if (std::getenv ("WRENEQ_NO_GL") != nullptr)
        return;

    glContext = std::make_unique<juce::OpenGLContext>();
    glContext->setContinuousRepainting (false);
    glContext->attachTo (*this);
    glAttached = true;
}

void LucentWeaverEditor::paintInSoftware (const juce::String& renderer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    softwareRasteriser = renderer;

    if (glContext != nullptr)
        glContext->detach();

    glContext.reset();
    glAttached = false;
    // The caches were drawn for the GL path's densities.
    graph.invalidateImages();
    repaint();
}

const std::array<int, LucentWeaverEditor::kNumStripSlots>& LucentWeaverEditor::stripDefaultBands()
{
    static const auto bands = []
    {
        std::array<int, kNumStripSlots> result {};
        const double targets[kNumStripSlots] = { 60.0, 150.0, 400.0, 1000.0, 3000.0, 8000.0 };

        for (size_t s = 0; s < result.size(); ++s)
            result[s] = GraphGeometry::nearestBandToFreq (targets[s]);

        return result;
    }();

    return bands;
}

void LucentWeaverEditor::characterChanged()
{
    refreshAfterSoundChange();
}

void LucentWeaverEditor::undoEdit()
{
    closeOpenGestures();
    if (params.undo())
        refreshAfterSoundChange();
    updateHistoryButtons();
}

void LucentWeaverEditor::redoEdit()
{
    closeOpenGestures();
    if (params.redo())
        refreshAfterSoundChange();
    updateHistoryButtons();
}

void LucentWeaverEditor::updateHistoryButtons()
{
    // setEnabled repaints only when the state changes: an idle editor draws nothing for this.
    undoButton.setEnabled (params.canUndo());
    redoButton.setEnabled (params.canRedo());
}

void LucentWeaverEditor::closeOpenGestures()
{
    keyStep.reset();
    knobRow->closeGesture();
    params.endHeldGestures();
    interaction.drag.abandon();
    // A type menu left open would act on a band nobody sees any more.
    interaction.typeMenu.close();
}

void LucentWeaverEditor::parentHierarchyChanged()
{
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff08080a));

    ++attachGeneration;

    if (getPeer() != nullptr)
    {
        invalidateCaches();
        vsyncSwitchDone = false;
        repaint();
        postAttachRepaints.start();
        return;
    }
    postAttachRepaints.stopTimer();

    // Taken off screen: nothing may stay half-done while no window shows it, and the cached
    // renders are let go (a fresh painter holds no images).
    closeOpenGestures();
    background = EditorBackgroundPainter();
    graph.releaseImages();
}

void LucentWeaverEditor::PostAttachRepaints::timerCallback()
{
    static constexpr int delaysMs[] = { 0, 40, 120 };
    if (editor.getPeer() != nullptr)
        editor.repaint();
    if (++fired >= 3)
        stopTimer();
    else
        startTimer (delaysMs[fired] - delaysMs[fired - 1]);
}

void LucentWeaverEditor::invalidateCaches()
{
    background.invalidate();
    graph.invalidateImages();
}

// What the parts ask of the editor.

void LucentWeaverEditor::knobEdited()
{
    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::bandCarried()
{
    graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across
    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::selectBand (int band)
{
    params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
    repaint (graphArea.getSmallestIntegerContainer());
}

int LucentWeaverEditor::selectedBand() const
{
    const auto dragged = dragBand();
    return dragged >= 0 ? dragged : params.selectedBand();
}

void LucentWeaverEditor::bandEdited (int)
{
    // The response cache follows each band's snapshot sequence, so an edited or moved band is
    // picked up on the next frame; clearing the whole cache on every drag step would recompute
    // all 121 bands per frame instead of one.
    repaint (graphArea.getSmallestIntegerContainer());
}

int LucentWeaverEditor::moveBand (int from, int to)
{
    const auto reached = BandMove::moveBandSettings (params, stripSlotBands, from, to);

    if (reached != from)
    {
        params.setOnce (params.global (ParamIDs::selectedBand), (float) reached);
        graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across
    }

    repaint (graphArea.getSmallestIntegerContainer());
    return reached;
}

void LucentWeaverEditor::cardsChanged()
{
    // The shield lies under the tutorial, which takes its own presses.
    if (cards.isVisible())
        cards.toBehind (&guidance->tutorial());
    repaint();
}

void LucentWeaverEditor::saveCardClosed()
{
    // Keys go back to the editor (Tab, S) rather than to nothing.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

juce::Rectangle<int> LucentWeaverEditor::tutorialTarget (TutorialSteps::Target target) const
{
    using T = TutorialSteps::Target;
    switch (target)
    {
        case T::Graph: return TutorialSteps::graphSpotlight (graphArea);
        case T::AbSwitch: return presets->abSwitch().getBounds().expanded (8);
        case T::BandKnobs:
        {
            const auto u = knobRow->sliderBoundsInParent (KnobRow::Select).getUnion (knobRow->sliderBoundsInParent (KnobRow::Q));
            return { u.getX() - 8, u.getY() - 22, u.getWidth() + 16, u.getHeight() + 44 };
        }
        case T::ListButton: return listButton.getBounds().expanded (6);
        case T::BandList: return bandListView->isVisible() ? bandListView->getBounds().expanded (8) : juce::Rectangle<int>();
        case T::Iso: return isoButton.getBounds().expanded (6);
        case T::ModeControl: return character->getBoundsInParent().getUnion (layout.modeControl).expanded (6);
        case T::HelpAndScale: return helpButton.getBounds().getUnion (uiScaleButton.getBounds()).expanded (6);
        case T::Header: return { 48, 0, getWidth() - 96, 50 };
        case T::None: break;
    }
    return {};
}

void LucentWeaverEditor::graphShapesChanged()
{
    graph.responseCache.valid = false;
    if (listMode)
        bandListView->refreshNow();

    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::openMatchCard()
{
    matchCard->open (getLocalBounds(), processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0);
}

void LucentWeaverEditor::matchCardClosed (bool applied)
{
    if (applied)
        refreshAfterSoundChange();
    repaint();
}

void LucentWeaverEditor::matchPreviewChanged()
{
    repaint (graphArea.getSmallestIntegerContainer().expanded (4));
}

void LucentWeaverEditor::showFindState (bool on)
{
    // Lit in the accent while the finder listens (the look and feel reads the toggle).
    findButton.setToggleState (on, juce::dontSendNotification);
}

void LucentWeaverEditor::findClicked()
{
    const bool on = findButton.getToggleState();
    showFindState (on);
    processor.inputTap.setFinding (on);
    if (! on)
    {
        resonanceMarkers.setFindings ({});
        resonanceMarkers.setHovered (-1);
    }
    findingsSeen = processor.inputTap.findingsSequence();
    repaint (graphArea.getSmallestIntegerContainer());
}

void LucentWeaverEditor::followFindings()
{
    auto& tap = processor.inputTap;
    if (findButton.getToggleState() != tap.isFinding())
        showFindState (tap.isFinding());
    // New findings come at most 10 times a second; the markers ease between them.
    if (tap.isFinding() && tap.findingsSequence() != findingsSeen)
    {
        findingsSeen = tap.findingsSequence();
        resonanceMarkers.setFindings (tap.findings());
    }
    if (resonanceMarkers.ease())
        repaint (graphArea.getSmallestIntegerContainer());
}

bool LucentWeaverEditor::cutAtMarker (juce::Point<float> position, bool notch)
{
    if (! processor.inputTap.isFinding())
        return false;
    const auto band = resonanceMarkers.bandAt (graphArea, position);
    if (band < 0)
        return false;

    // One gesture per setting, one step of the history.
    SettingsWriter::Action step (params);
    EngineSync::Band cut = params.bandSettings (band);
    cut.type = notch ? BandLimits::Notch : BandLimits::Bell;
    cut.q = ResonanceMarkers::kCutQ;
    if (! notch)
        cut.gainDb = resonanceMarkers.cutGainDb (band);
    params.setBand (band, cut, false);
    params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
    refreshAfterSoundChange();
    return true;
}
