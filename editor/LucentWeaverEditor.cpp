// Construction, wiring, window attach/detach and teardown of the editor.

#include "editor/LucentWeaverEditor.h"

#include "editor/CardShield.h"
#include "editor/EditorProperties.h"
#include "editor/RepaintWatchdog.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/guidance/TutorialOverlay.h"
#include "editor/panels/BandPanelStandIns.h"
#include "editor/panels/VelaBandPanel.h"
#include "plugin/LucentWeaverProcessor.h"
#include "presets/PresetBarStandIns.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kTimerMs = 33;
const auto kTransparent = juce::Colours::transparentBlack;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

void styleUtilityButton (juce::TextButton& b, juce::Colour accent, float offAlpha)
{
    b.setColour (juce::TextButton::buttonColourId, kTransparent);
    b.setColour (juce::TextButton::buttonOnColourId, kTransparent);
    b.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (offAlpha));
    b.setColour (juce::TextButton::textColourOnId, accent);
}
} // namespace

LucentWeaverEditor::LucentWeaverEditor (LucentWeaverProcessor& p) : LucentWeaverEditor (p, Environment {}) {}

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
      params (p.apvts)
{
    auto root = processor.apvts.state;
    overlayMode = EditorProperties::readBool (root, EditorProperties::overlay, false);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setSize (kWidth, kHeight);

    buildKnobs();
    buildButtons();

    // Hover help itself comes with the guidance work; its stored switch is restored already.
    helpButton.setToggleState (EditorProperties::readBool (root, EditorProperties::helpMode, false),
                               juce::dontSendNotification);

    if (const auto stored = EditorProperties::readGuiScale (root); std::abs (stored - 1.0f) > 0.01f)
        applyGuiScale (stored, false);

    // Opening the editor changes nothing in the sound: the mode a session saved stays as it was.

    presetManager = environment.userPresetFolder == juce::File()
                        ? std::make_unique<PresetManager> (processor)
                        : std::make_unique<PresetManager> (processor, environment.userPresetFolder);
    presetManager->rescan();
    presetManager->restoreCurrentFromState();
    addAndMakeVisible (*presetBar);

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

    selectKnob.slider.setTooltip (utf8 ("SELECT \xe2\x80\x94 Choose which of the 121 bands to edit"));
    gainKnob.slider.setTooltip (utf8 ("GAIN \xe2\x80\x94 Boost or cut the selected band"));
    slopeKnob.slider.setTooltip (utf8 ("SLOPE \xe2\x80\x94 Bell shape: gentle bell to steep mesa"));
    qKnob.slider.setTooltip (utf8 ("Q \xe2\x80\x94 Bandwidth of the selected band (narrow to wide)"));

    auto& mix = mixKnob.slider;
    mix.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mix.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mix.setRange (0.0, 1.0, 0.01);
    mix.setValue (1.0, juce::dontSendNotification);
    mix.setDoubleClickReturnValue (true, 1.0);
    mix.setTooltip (utf8 ("MIX \xe2\x80\x94 Dry/wet blend of the whole EQ"));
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
    // The switch is the whole EQ's, not a band's: say so.
    activeToggle.setTooltip (utf8 ("ACTIVE \xe2\x80\x94 Switch the whole EQ on or off"));
    addAndMakeVisible (activeToggle);

    styleUtilityButton (isoButton, accent, 0.6f);
    isoButton.setTooltip (utf8 ("ISOLATE \xe2\x80\x94 Audition the selected band (toggle, or press S)"));
    isoButton.addMouseListener (this, false);
    addAndMakeVisible (isoButton);

    resetButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha (0.3f));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.6f));
    resetButton.setColour (juce::TextButton::textColourOnId, accent);
    resetButton.setTooltip (utf8 ("RESET \xe2\x80\x94 Reset all bands to 0 dB"));
    resetButton.onClick = [this] { resetAllBands(); };
    addAndMakeVisible (resetButton);

    styleUtilityButton (helpButton, accent, 0.55f);
    helpButton.getProperties().set ("wrenUtil", true);
    helpButton.setClickingTogglesState (true);
    helpButton.setTooltip (utf8 ("HOVER HELP \xe2\x80\x94 While lit, hover any control to see what it does"));
    helpButton.onClick = [this]
    {
        EditorProperties::write (processor.apvts.state, EditorProperties::helpMode, helpButton.getToggleState());
    };
    addAndMakeVisible (helpButton);

    abSwitch->setTooltip (utf8 ("A/B \xe2\x80\x94 Two setting slots. Click the other letter to switch (current edits are kept). "
                                "Right-click: copy current to the other slot"));
    addAndMakeVisible (*abSwitch);

    styleUtilityButton (uiScaleButton, accent, 0.55f);
    uiScaleButton.getProperties().set ("wrenUtil", true);
    uiScaleButton.setTooltip (utf8 ("UI SCALE \xe2\x80\x94 Resize the whole interface (75\xe2\x80\x93" "200%)"));
    uiScaleButton.onClick = [this] { showScaleMenu(); };
    addAndMakeVisible (uiScaleButton);

    styleUtilityButton (overlayButton, accent, 0.55f);
    overlayButton.getProperties().set ("velaGlyph", "overlay");
    overlayButton.setClickingTogglesState (true);
    overlayButton.setTooltip (utf8 ("OVERLAY \xe2\x80\x94 Float the band knobs over a full-height graph"));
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
    listButton.setTooltip (utf8 ("LIST \xe2\x80\x94 Toggle the band list (Tab)"));
    listButton.onClick = [this] { listClicked(); };

    addChildComponent (*bandListView);
    addChildComponent (*bandStripView);

    consoleStripStyle = EditorProperties::readBool (processor.apvts.state, EditorProperties::bandViewStyle, true);
    viewStyleSwitch->setToggleState (consoleStripStyle, juce::dontSendNotification);
    viewStyleSwitch->setTooltip (consoleStripStyle ? "Switch to the band list" : "Switch to the console strip");
    viewStyleSwitch->onClick = [this] { viewStyleFlipped (viewStyleSwitch->getToggleState()); };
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
        schedulePostAttachRepaints (attachGeneration);
        return;
    }

    // Taken off screen: nothing may stay half-done while no window shows it, and the cached
    // renders are let go (a fresh painter holds no images).
    closeOpenGestures();
    background = EditorBackgroundPainter();
    graph.releaseImages();
}

void LucentWeaverEditor::schedulePostAttachRepaints (int generation)
{
    juce::Component::SafePointer<LucentWeaverEditor> safe (this);

    for (const auto delayMs : { 0, 40, 120 })
        juce::Timer::callAfterDelay (delayMs, [safe, generation]
        {
            if (auto* e = safe.getComponent(); e != nullptr && e->attachGeneration == generation && e->getPeer() != nullptr)
                e->repaint();
        });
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
