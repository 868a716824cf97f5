/*
 * Builds the header's character strip: a mode button that opens a ModeMenu over a parent
 * component, and two rotary knobs, of which at most one shows, picked by the current mode. The
 * constructor binds each knob to its global parameter through the settings writer. follow() is the
 * poll: it pulls parameter values back into the knobs and the mode text, and redoes visibility
 * only when mode or flavour changed. modeChosen, called by the menu, writes the changed parameters
 * inside one history action, then runs follow() and the change callback.
 */
#include "editor/character/CharacterControls.h"

#include "engine/BandLimits.h"
#include "plugin/ParameterIds.h"
#include "plugin/SettingsWriter.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

#include <cmath>

namespace
{
// The knob's slot, left of the mode control: title, knob, value.
constexpr int kKnobSize = 28;
// Pixel widths, cut from the right edge of the knob area by placeKnob in the order value, knob,
// title.
constexpr int kTitleWidth = 58;
constexpr int kValueWidth = 40;
// Space between the knob area's right edge and the mode button's left edge.
constexpr int kGap = 14;

// Truncates the parameter's real value to int. An id the tree lacks gives the fallback, so a
// missing mode parameter reads as Normal below.
int realValue (const juce::AudioProcessorValueTreeState& state, const char* id, int fallback)
{
    const auto* value = state.getRawParameterValue (id);
    return value != nullptr ? (int) value->load() : fallback;
}
} // namespace

// The mode control itself: its text, a caret, and a press that opens the menu.
class CharacterControls::ModeButton final : public juce::Button
{
public:
    ModeButton (const WeaverLookAndFeel& l, CharacterControls& c) : juce::Button ("mode"), lnf (l), controls (c)
    {
        // clicked() fires as the mouse goes down, so the menu opens on the press, not on release.
        setTriggeredOnMouseDown (true);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool) override
    {
        const auto area = getLocalBounds().toFloat().reduced (0.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (VelaPalette::comboTop), area.getTopLeft(),
                                                 juce::Colour (VelaPalette::comboBottom), area.getBottomLeft(), false));
        g.fillRoundedRectangle (area, 3.0f);
        // The border stays in the accent for as long as the menu is visible, not only while
        // hovered; openMenu and closeMenu repaint the button so it stays current.
        g.setColour (highlighted || controls.openedMenu() != nullptr ? lnf.accent.withAlpha (0.7f) : lnf.line);
        g.drawRoundedRectangle (area, 3.0f, 1.0f);

        // The caret takes the right 18 pixels, and the text below is trimmed by the same 18, so
        // the two never overlap.
        const auto caretArea = getLocalBounds().removeFromRight (18).toFloat();
        juce::Path caret;
        const auto c = caretArea.getCentre();
        caret.addTriangle (c.x - 3.5f, c.y - 1.5f, c.x + 3.5f, c.y - 1.5f, c.x, c.y + 2.5f);
        g.setColour (juce::Colour (VelaPalette::legendLit));
        g.fillPath (caret);

        g.setColour (juce::Colour (VelaPalette::utilityText));
        g.setFont (WeaverLookAndFeel::getCustomLabelFont (10.5f).withExtraKerningFactor (0.06f));
        g.drawText (controls.shownText(), getLocalBounds().withTrimmedLeft (8).withTrimmedRight (18),
                    juce::Justification::centredLeft, true);
    }

    void clicked() override { controls.openMenu(); }

private:
    const WeaverLookAndFeel& lnf;
    CharacterControls& controls;
};

CharacterControls::CharacterControls (juce::AudioProcessorValueTreeState& s, SettingsWriter& w, const WeaverLookAndFeel& l,
                                      juce::Component& parent, std::function<void()> onChange)
    : state (s), settings (w), lnf (l), menuParent (parent), changed (std::move (onChange))
{
    // Presses on this component itself fall through; only its children take them.
    setInterceptsMouseClicks (false, true);
    button = std::make_unique<ModeButton> (lnf, *this);
    addAndMakeVisible (*button);

    buildKnob (sustain, "SUSTAIN", ParamIDs::punchySustain);
    buildKnob (dip, "DIP", ParamIDs::shelfDip);
    for (auto* knob : { &sustain, &dip })
    {
        // A parameter the writer doesn't know leaves that knob unbound: no range, no callbacks,
        // and follow() skips it too.
        auto* param = settings.global (knob == &sustain ? ParamIDs::punchySustain : ParamIDs::shelfDip);
        if (param == nullptr)
            continue;

        const auto& range = param->getNormalisableRange();
        knob->slider.setNormalisableRange ({ range.start, range.end, range.interval, range.skew });
        // Double-click returns to the parameter's default, as every knob does.
        knob->slider.setDoubleClickReturnValue (true, param->convertFrom0to1 (param->getDefaultValue()));
        // No notification here, so building the knob writes nothing back to the parameter.
        knob->slider.setValue (param->convertFrom0to1 (param->getValue()), juce::dontSendNotification);

        // Written through the one write path, as every knob: a drag is one held gesture (and one
        // step of the history), a click or double-click one gesture of its own.
        knob->slider.onDragStart = [this] { knobDragging = true; };
        knob->slider.onDragEnd = [this]
        {
            knobDragging = false;
            settings.endHeldGestures();
        };
        // followingKnobs is true while follow() moves the slider, so a value pushed from the
        // parameter is only displayed, never written back. User moves go to the writer as held
        // edits during a drag and as one-shot edits otherwise.
        knob->slider.onValueChange = [this, knob, param]
        {
            if (! followingKnobs)
                knobDragging ? settings.setHeld (param, (float) knob->slider.getValue())
                             : settings.setOnce (param, (float) knob->slider.getValue());
            updateKnobValue (*knob);
        };
    }

    // shownMode starts at -1, so this first poll always sets the text and which knob shows.
    follow();
}

CharacterControls::~CharacterControls()
{
    // Hides the menu and takes it out of menuParent before the menu member is destroyed with this
    // object.
    closeMenu();
}

void CharacterControls::buildKnob (KnobRow::Knob& k, const char* title, const char*)
{
    k.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    k.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Added hidden; follow() shows only the knob that belongs to the current mode.
    addChildComponent (k.slider);

    k.title.setJustificationType (juce::Justification::centredRight);
    k.value.setJustificationType (juce::Justification::centredLeft);
    for (auto* label : { &k.title, &k.value })
    {
        label->setColour (juce::Label::textColourId, lnf.accent);
        label->setInterceptsMouseClicks (false, false);
        addChildComponent (*label);
    }
    k.title.setText (title, juce::dontSendNotification);
    k.title.setFont (WeaverLookAndFeel::getCustomLabelFont (9.5f));
    k.title.setComponentID ("knobTitle");
    k.value.setFont (WeaverLookAndFeel::getValueFont (10.0f));
    k.value.setComponentID ("knobValue");
}

void CharacterControls::place (const EditorLayout& layout)
{
    setBounds (layout.character);
    // The mode control's rectangle, moved from editor coordinates into this component's.
    const auto local = layout.modeControl - layout.character.getPosition();
    button->setBounds (local);

    // Both knobs are placed in the same area, since follow() shows at most one of them.
    auto knobArea = juce::Rectangle<int> (0, 0, local.getX() - kGap, getHeight());
    placeKnob (sustain, knobArea);
    placeKnob (dip, knobArea);
}

void CharacterControls::placeKnob (KnobRow::Knob& k, juce::Rectangle<int> area)
{
    // A kKnobSize-tall row, centred vertically, then cut from the right. With an area 200 wide,
    // the value takes 160–200, the knob 132–160, and the title 74–132, less 4 trimmed on its
    // right.
    auto row = area.withSizeKeepingCentre (area.getWidth(), kKnobSize);
    k.value.setBounds (row.removeFromRight (kValueWidth));
    k.slider.setBounds (row.removeFromRight (kKnobSize));
    k.title.setBounds (row.removeFromRight (kTitleWidth).withTrimmedRight (4));
}

juce::String CharacterControls::textFor (int mode, int flavour)
{
    // Both indices pass through modeIndex or flavourIndex before indexing the name tables. The
    // flavour is appended after a middle dot only in Console.
    auto text = juce::String (BandLimits::kModeNames[BandLimits::modeIndex (mode)]).toUpperCase();
    if (BandLimits::modeIndex (mode) == BandLimits::Console)
        text << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "))
             << juce::String (BandLimits::kFlavourNames[BandLimits::flavourIndex (flavour)]).toUpperCase();
    return text;
}

void CharacterControls::follow()
{
    // The knobs show what the parameters hold (automation, presets, undo), except under the hand.
    if (! knobDragging)
    {
        // Restored to false when this block is left.
        const juce::ScopedValueSetter<bool> quiet (followingKnobs, true);
        for (auto* knob : { &sustain, &dip })
            if (const auto* param = settings.global (knob == &sustain ? ParamIDs::punchySustain : ParamIDs::shelfDip))
            {
                // Polled many times a second: nothing to do while the value stands.
                const auto value = (double) param->convertFrom0to1 (param->getValue());
                // The empty-label check forces one update after construction, when the slider
                // already holds the value but the label was never set.
                if (value == knob->slider.getValue() && knob->value.getText().isNotEmpty())
                    continue;
                knob->slider.setValue (value, juce::dontSendNotification);
                updateKnobValue (*knob);
            }
    }

    // This part runs on every poll, even mid-drag, since the mode can change while a knob is held.
    const int mode = BandLimits::modeIndex (realValue (state, ParamIDs::eqMode, BandLimits::Normal));
    const int flavour = BandLimits::flavourIndex (realValue (state, ParamIDs::vintageConsole, BandLimits::British));
    // Nothing changed: no text rebuild, no repaint, and no visibility work.
    if (mode == shownMode && flavour == shownFlavour)
        return;

    shownMode = mode;
    shownFlavour = flavour;
    shown = textFor (mode, flavour);
    button->repaint();

    for (auto* knob : { &sustain, &dip })
    {
        // shownKnob reads the shownMode just stored: Punchy shows SUSTAIN, Modern shows DIP, and
        // any other mode shows neither.
        const bool visible = knob == shownKnob();
        for (juce::Component* part : { (juce::Component*) &knob->slider, (juce::Component*) &knob->title, (juce::Component*) &knob->value })
            part->setVisible (visible);
        if (visible)
            updateKnobValue (*knob);
    }
}

juce::Button& CharacterControls::modeButton() noexcept
{
    return *button;
}

const KnobRow::Knob* CharacterControls::shownKnob() const noexcept
{
    if (shownMode == BandLimits::Punchy)
        return &sustain;
    if (shownMode == BandLimits::Modern)
        return &dip;
    return nullptr;
}

void CharacterControls::updateKnobValue (KnobRow::Knob& knob)
{
    // The slider value as a whole percentage: 0.456 gives roundToInt(45.6) = 46, shown as "46%".
    const auto text = juce::String (juce::roundToInt (100.0 * knob.slider.getValue())) + "%";
    // Skips setText when the text is unchanged, since this runs on every knob change.
    if (knob.value.getText() != text)
        knob.value.setText (text, juce::dontSendNotification);
}

void CharacterControls::openMenu()
{
    // Any earlier menu is hidden and detached first; assigning the new one below then frees it.
    closeMenu();
    auto& parent = menuParent;
    // The button's bounds in the parent's coordinates, so the panel opens under the button
    // wherever this strip sits.
    const auto anchor = parent.getLocalArea (this, button->getBounds());
    menu = std::make_unique<ModeMenu> (lnf, static_cast<ModeMenu::Owner&> (*this), anchor, shownMode, shownFlavour);
    // The menu covers the whole parent, so a press anywhere outside its panel lands on the menu
    // and closes it.
    menu->setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (*menu);
    menu->toFront (true);
    // The button border reads openedMenu(), so it is repainted to take the accent.
    button->repaint();
}

void CharacterControls::closeMenu()
{
    if (menu != nullptr)
    {
        menu->close();
        // Detached but kept alive; the next openMenu or this object's destruction frees it.
        if (auto* parent = menu->getParentComponent())
            parent->removeChildComponent (menu.get());
    }
    button->repaint();
}

ModeMenu* CharacterControls::openedMenu() const noexcept
{
    // close() only hides the menu, so a hidden menu counts as no menu.
    return menu != nullptr && menu->isVisible() ? menu.get() : nullptr;
}

void CharacterControls::modeChosen (int mode, int flavour)
{
    // One gesture per parameter that changes; choosing what is already on writes nothing.
    const EditHistory::Action action (settings.history());
    if (mode != shownMode)
        settings.setOnce (settings.global (ParamIDs::eqMode), (float) mode);
    // A mode row passes flavour -1 and so never touches the flavour; a flavour row may change both
    // mode and flavour within the one action.
    if (flavour >= 0 && flavour != shownFlavour)
        settings.setOnce (settings.global (ParamIDs::vintageConsole), (float) flavour);

    button->repaint();
    // follow() runs now rather than on the next poll, so shownMode, the text and the knob are
    // current before the change callback fires.
    follow();
    if (changed)
        changed();
}
