// Construction, wiring, window attach/detach and teardown of the editor.

#include "editor/LucentWeaverEditor.h"

#include "editor/CardShield.h"
#include "editor/EditorProperties.h"
#include "editor/RepaintWatchdog.h"
#include "editor/graph/BandMove.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/guidance/TutorialOverlay.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"
#include "presets/AbSwitch.h"
#include "presets/PresetBar.h"
#include "presets/PresetSaveOverlay.h"
#include "presets/PresetManager.h"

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
} // namespace

LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p) : LucentWeaverEditor (p, Environment {}) {}

juce::AudioProcessorEditor* LucentWeaverEditor::create (LucentWeaverProcessor& p)
{
    return new LucentWeaverEditor (p);
}

LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p, Environment env)
    : juce::AudioProcessorEditor (p),
      watchdog (std::make_unique<RepaintWatchdog> (*this)),
      velaBandPanel (std::make_unique<VelaBandPanel>()),
      presetBar (std::make_unique<PresetBar>()),
      abSwitch (std::make_unique<AbSwitch>()),
      bandListView (std::make_unique<BandListView>()),
      bandStripView (std::make_unique<BandStripView>()),
      viewStyleSwitch (std::make_unique<ViewStyleSwitch>()),
      cardShield (std::make_unique<CardShield> (*this)),
      tutorialOverlay (std::make_unique<TutorialOverlay>()),
      processor (p),
      environment (std::move (env)),
      params (p.settings)
{
    auto root = processor.apvts.state;
    overlayMode = EditorProperties::readBool (root, StateProperties::overlay, false);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setSize (kWidth, kHeight);

    buildKnobs();
    buildButtons();

    if (const auto stored = EditorProperties::readGuiScale (root); std::abs (stored - 1.0f) > 0.01f)
        applyGuiScale (stored, false);

    // Opening the editor changes nothing in the sound: the mode a session saved stays as it was.

    presetManager = environment.userPresetFolder == juce::File()
                        ? std::make_unique<PresetManager> (processor)
                        : std::make_unique<PresetManager> (processor, environment.userPresetFolder);
    presetManager->rescan();
    presetManager->restoreCurrentFromState();
    addAndMakeVisible (*presetBar);
    wirePresetControls();

    auto& state = processor.apvts;

    if (state.getParameter (ParamIDs::selectedBand) != nullptr)
        selectAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, ParamIDs::selectedBand, selectKnob.slider);

    if (state.getParameter (ParamIDs::mix) != nullptr)
        mixAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, ParamIDs::mix, mixKnob.slider);

    if (state.getParameter (ParamIDs::active) != nullptr)
        activeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, ParamIDs::active, activeToggle);

    lastSelectedBand = (int) selectKnob.slider.getValue();
    wireKnobCallbacks();

    stripSlotBands = stripDefaultBands();
    buildPanels();
    setWantsKeyboardFocus (true);

    addChildComponent (*cardShield);
    addChildComponent (*tutorialOverlay);
    buildGuidance();

    attachOpenGL();
    resized();

    startTimer (kTimerMs);
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this]
    {
        ++frameCounter;
        driveDisplayFrame();
    });
    watchdog->startTimer (kTimerMs);
    repaint();
    scheduleTutorialAutoStart();
}

LucentWeaverEditor::~LucentWeaverEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();

    if (glContext != nullptr)
        glContext->detach();

    if (isolateLatched)
        processor.isolateRequested.store (false);

    closeOpenGestures();
    vblank.reset();
    watchdog->stopTimer();
    stopTimer();
    setLookAndFeel (nullptr);
}

void LucentWeaverEditor::setUpKnob (Knob& k, const juce::String& titleText)
{
    k.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    k.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (k.slider);

    k.title.setText (titleText, juce::dontSendNotification);
    k.title.setJustificationType (juce::Justification::centred);
    k.title.setFont (juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (11.5f));
    k.title.setColour (juce::Label::textColourId, lookAndFeel.accent);
    k.title.setComponentID ("knobTitle");
    k.title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (k.title);

    k.value.setJustificationType (juce::Justification::centred);
    k.value.setFont (juce::Font (WeaverLookAndFeel::getUiRegularTypeface()).withHeight (11.0f));
    k.value.setColour (juce::Label::textColourId, lookAndFeel.accent);
    k.value.setComponentID ("knobValue");
    k.value.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (k.value);
}

void LucentWeaverEditor::buildKnobs()
{
    setUpKnob (selectKnob, "SELECT");
    setUpKnob (gainKnob, "GAIN");
    setUpKnob (slopeKnob, "SLOPE");
    setUpKnob (qKnob, "Q");

    for (auto* k : bandKnobs())
        k->slider.setBufferedToImage (true);

    selectKnob.slider.setRange (0.0, 120.0, 1.0);

    auto& mix = mixKnob.slider;
    mix.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mix.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mix.setRange (0.0, 1.0, 0.01);
    mix.setValue (1.0, juce::dontSendNotification);
    mix.setDoubleClickReturnValue (true, 1.0);
    mix.setBufferedToImage (true);
    addAndMakeVisible (mix);

    mixKnob.title.setText ("MIX", juce::dontSendNotification);
    mixKnob.title.setJustificationType (juce::Justification::centred);
    mixKnob.title.setFont (WeaverLookAndFeel::getCustomLabelFont (9.0f));
    mixKnob.title.setColour (juce::Label::textColourId, lookAndFeel.accent);
    mixKnob.title.setComponentID ("knobTitle");
    mixKnob.title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (mixKnob.title);

    mixKnob.value.setJustificationType (juce::Justification::centred);
    mixKnob.value.setFont (WeaverLookAndFeel::getValueFont (9.0f));
    mixKnob.value.setColour (juce::Label::textColourId, lookAndFeel.accent);
    mixKnob.value.setComponentID ("knobValue");
    mixKnob.value.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (mixKnob.value);
}

void LucentWeaverEditor::buildButtons()
{
    const auto accent = lookAndFeel.accent;

    activeToggle.setButtonText ({});
    addAndMakeVisible (activeToggle);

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

    addAndMakeVisible (*abSwitch);

    styleUtilityButton (uiScaleButton, accent, 0.55f);
    uiScaleButton.getProperties().set ("wrenUtil", true);
    uiScaleButton.onClick = [this] { showScaleMenu(); };
    addAndMakeVisible (uiScaleButton);

    styleUtilityButton (overlayButton, accent, 0.55f);
    overlayButton.getProperties().set ("velaGlyph", "overlay");
    overlayButton.setClickingTogglesState (true);
    overlayButton.onClick = [this] { overlayClicked(); };
    addAndMakeVisible (overlayButton);

    addChildComponent (*velaBandPanel);
    velaBandPanel->toBack();
    overlayButton.setToggleState (overlayMode, juce::dontSendNotification);
}

void LucentWeaverEditor::buildPanels()
{
    const auto accent = lookAndFeel.accent;

    styleUtilityButton (listButton, accent, 0.6f);
    listButton.setClickingTogglesState (true);
    listButton.onClick = [this] { listClicked(); };

    // Both band panels reach the rest of the editor through these four calls; every parameter
    // write they cause is a gesture of its own or part of a drag's.
    BandPanelContext panelContext;
    panelContext.params = &params;
    panelContext.lookAndFeel = &lookAndFeel;
    panelContext.onSelectBand = [this] (int band)
    {
        params.setOnce (params.global (ParamIDs::selectedBand), (float) band);
        repaint (graphArea.getSmallestIntegerContainer());
    };
    panelContext.getSelectedBand = [this]
    {
        const auto dragged = dragBand();
        return dragged >= 0 ? dragged : params.selectedBand();
    };
    // The response cache follows each band's snapshot sequence, so an edited or moved band is
    // picked up on the next frame; clearing the whole cache on every drag step would recompute
    // all 121 bands per frame instead of one.
    panelContext.onBandEdited = [this] (int) { repaint (graphArea.getSmallestIntegerContainer()); };
    panelContext.onMoveBand = [this] (int from, int to)
    {
        const auto reached = BandMove::moveBandSettings (params, stripSlotBands, from, to);

        if (reached != from)
        {
            params.setOnce (params.global (ParamIDs::selectedBand), (float) reached);
            graph.curve.snapNextRender();   // the curve jumps with the band instead of sliding across
        }

        repaint (graphArea.getSmallestIntegerContainer());
        return reached;
    };

    bandListView->context = panelContext;
    bandStripView->context = panelContext;
    addChildComponent (*bandListView);
    addChildComponent (*bandStripView);

    consoleStripStyle = EditorProperties::readBool (processor.apvts.state, StateProperties::bandViewStyle, true);
    viewStyleSwitch->setColour (juce::TextButton::buttonColourId, kTransparent);
    viewStyleSwitch->setColour (juce::TextButton::buttonOnColourId, kTransparent);
    viewStyleSwitch->setLookAndFeelPointer (&lookAndFeel);
    viewStyleSwitch->setState (consoleStripStyle);
    viewStyleSwitch->onToggle = [this] (bool consoleStrip) { viewStyleFlipped (consoleStrip); };
    addChildComponent (*viewStyleSwitch);
    addAndMakeVisible (listButton);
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

void LucentWeaverEditor::closeOpenGestures()
{
    params.endHeldGestures();
    knobGestureOpen = false;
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

double LucentWeaverEditor::nowMs() const
{
    return environment.clockMs ? environment.clockMs() : juce::Time::getMillisecondCounterHiRes();
}
