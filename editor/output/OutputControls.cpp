/*
 * Wires the MIX knob, its title and readout, and the ACTIVE switch to their parameters through the
 * settings writer. addTo and place put these controls in the editor. poll pulls the parameters
 * back into the controls and redraws the percentage readout only when the knob's value has moved.
 * mixDragging is the shared state: the drag callbacks set and clear it, value changes write held
 * gestures while it is set and single writes otherwise, and poll leaves the knob alone meanwhile.
 * A value typed on the readout goes through ValueTyping and is read back from the parameter.
 */
#include "editor/output/OutputControls.h"

#include "editor/EditorLayout.h"
#include "editor/typing/ValueTyping.h"
#include "plugin/SettingsWriter.h"
#include "style/WeaverLookAndFeel.h"

#include <cmath>

OutputControls::OutputControls (SettingsWriter& w, const WeaverLookAndFeel& lnf, ValueTyping& t)
    : params (w), lookAndFeel (lnf), typing (t)
{
    buildMix();

    active.setButtonText ({});
    // Through the one write path: a click is one gesture and one step of the history.
    if (auto* param = params.global (ParamIDs::active))
    {
        active.setClickingTogglesState (true);
        // The parameter counts as on above 0.5, the same threshold poll uses, so the switch and
        // the poll agree.
        active.setToggleState (params.real (param, 1.0f) > 0.5f, juce::dontSendNotification);
        active.onClick = [this, param] { params.setOnce (param, active.getToggleState() ? 1.0f : 0.0f); };
    }
}

void OutputControls::buildMix()
{
    auto& slider = mix.slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The range is 0 to 1 in steps of 0.01, which matches the whole-percent readout, and a
    // double-click returns the knob to 1, shown as 100%.
    slider.setRange (0.0, 1.0, 0.01);
    slider.setValue (1.0, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 1.0);
    slider.setBufferedToImage (true);

    // Both labels pass clicks through to what lies under them; the readout alone is switched back
    // on below, and only when the mix parameter exists.
    for (auto* label : { &mix.title, &mix.value })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, lookAndFeel.accent);
        label->setInterceptsMouseClicks (false, false);
    }

    mix.title.setText ("MIX", juce::dontSendNotification);
    mix.title.setFont (WeaverLookAndFeel::getCustomLabelFont (9.0f));
    mix.title.setComponentID ("knobTitle");
    mix.value.setFont (WeaverLookAndFeel::getValueFont (9.0f));
    mix.value.setComponentID ("knobValue");

    // A drag is one held gesture and one step of the history; the poll shows what the parameter holds.
    auto* param = params.global (ParamIDs::mix);
    // Without a mix parameter the knob stays a local control at 1.0: it makes no writes and its
    // readout takes no typed value.
    if (param == nullptr)
        return;

    slider.setValue (params.real (param, 1.0f), juce::dontSendNotification);
    slider.onDragStart = [this] { mixDragging = true; };
    slider.onDragEnd = [this]
    {
        mixDragging = false;
        // The release closes the held gesture that the drag's writes kept open, so the whole drag
        // is one step of the history.
        params.endHeldGestures();
    };
    // Outside a drag, for example on a double-click reset, a change is written once, and only when
    // it differs from the parameter by more than 1e-6. A value equal to the stored one therefore
    // adds no history step.
    slider.onValueChange = [this, param]
    {
        if (mixDragging)
            params.setHeld (param, (float) mix.slider.getValue());
        else if (std::abs (params.real (param, 1.0f) - (float) mix.slider.getValue()) > 1.0e-6f)
            params.setOnce (param, (float) mix.slider.getValue());
        poll();
    };

    mix.value.setInterceptsMouseClicks (true, false);
    mix.value.setMouseCursor (juce::MouseCursor::IBeamCursor);
    mixClick.onPress = [this, param]
    {
        // The typed result is written once and then read back into the knob, so the knob shows
        // what the parameter kept. The returned text is the readout as poll has just refreshed it.
        typing.open (mix.value, ValueParser::Kind::Mix, mix.value.getText(), [this, param] (const ValueParser::Result& r)
        {
            params.setOnce (param, (float) r.value);
            mix.slider.setValue (params.real (param, 1.0f), juce::dontSendNotification);
            poll();
            return mix.value.getText();
        });
    };
    mix.value.addMouseListener (&mixClick, false);
}

void OutputControls::addTo (juce::Component& editor)
{
    editor.addAndMakeVisible (mix.slider);
    editor.addAndMakeVisible (mix.title);
    editor.addAndMakeVisible (mix.value);
    editor.addAndMakeVisible (active);
}

void OutputControls::place (const EditorLayout& l)
{
    active.setBounds (l.active);
    mix.title.setBounds (l.mixTitle);
    mix.slider.setBounds (l.mixKnob);
    mix.value.setBounds (l.mixValue);
}

void OutputControls::refreshImages()
{
    // The repaint makes the knob draw its cached image again at the current scale.
    mix.slider.setBufferedToImage (true);
    mix.slider.repaint();
}

void OutputControls::poll()
{
    // The knob shows what the parameter holds (automation, presets, undo), except under the hand.
    if (! mixDragging)
        if (const auto* param = params.global (ParamIDs::mix))
            if (const auto held = params.real (param, 1.0f); std::abs (held - mix.slider.getValue()) > 1.0e-6)
                mix.slider.setValue (held, juce::dontSendNotification);

    if (const auto* param = params.global (ParamIDs::active))
        if (const bool on = params.real (param, 1.0f) > 0.5f; on != active.getToggleState())
            active.setToggleState (on, juce::dontSendNotification);

    // shownMix starts at -1, outside the knob's range, so the first poll always sets the text. For
    // example, 0.456 rounds to 46 and shows "46%".
    const auto value = (float) mix.slider.getValue();
    if (value == shownMix)
        return;

    shownMix = value;
    mix.value.setText (juce::String (juce::roundToInt (value * 100.0f)) + "%", juce::dontSendNotification);
}
