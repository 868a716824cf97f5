/*
 * Builds the four band knobs and connects them to the parameters through the settings writer. The
 * value knobs write to the selected band: held for the length of a drag, one-shot otherwise.
 * SELECT is bound to its parameter by an attachment; turned by hand off a shaped band, it moves
 * that band's settings along. follow, called from the editor's poll, pulls the knobs back to the
 * shown band and rebuilds the readout texts only when their inputs change. A click on a readout
 * opens a typed-value field, and its result is written as one change.
 */
#include "editor/KnobRow.h"

#include "editor/SliderRanges.h"
#include "editor/graph/BandMove.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/typing/ValueTyping.h"
#include "engine/FrequencyTable.h"
#include "engine/WeaverEngine.h"
#include "plugin/SettingsWriter.h"
#include "style/WeaverLookAndFeel.h"

#include <cmath>

KnobRow::KnobRow (juce::AudioProcessorValueTreeState& state, SettingsWriter& writer, const WeaverLookAndFeel& lnf,
                  StripSlots& slots, ValueTyping& t, Hooks h)
    : settings (writer), lookAndFeel (lnf), stripSlots (slots), typing (t), hooks (std::move (h))
{
    // The row itself lets clicks pass to what lies beneath; only its children take them.
    setInterceptsMouseClicks (false, true);

    const char* titles[kNumKnobs] = { "SELECT", "GAIN", "SLOPE", "Q" };
    for (int i = 0; i < kNumKnobs; ++i)
    {
        knobs[(size_t) i] = std::make_unique<Knob>();
        build (*knobs[(size_t) i], titles[i]);
        knobs[(size_t) i]->slider.setBufferedToImage (true);
    }

    // One step per band, from 0 to kNumBands - 1.
    knob (Select).slider.setRange (0.0, (double) (BandLimits::kNumBands - 1), 1.0);

    // With no selectedBand parameter there is no attachment, and SELECT moves only through the
    // row's own setValue calls.
    if (state.getParameter (ParamIDs::selectedBand) != nullptr)
        selectAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            state, ParamIDs::selectedBand, knob (Select).slider);

    // Read after the attachment has set the slider from the parameter, so the first turn starts
    // from the stored band.
    lastSelectedBand = (int) knob (Select).slider.getValue();
    wire();
}

KnobRow::~KnobRow()
{
    // Ends any drag still open when the row goes, so no held gesture is left behind.
    closeGesture();
}

void KnobRow::build (Knob& k, const juce::String& titleText)
{
    k.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    k.slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (k.slider);

    for (auto* label : { &k.title, &k.value })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, lookAndFeel.accent);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    k.title.setText (titleText, juce::dontSendNotification);
    k.title.setFont (juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (11.5f));
    k.title.setComponentID ("knobTitle");
    k.value.setFont (juce::Font (WeaverLookAndFeel::getUiRegularTypeface()).withHeight (11.0f));
    k.value.setComponentID ("knobValue");
    // The readout takes a click: a value can be typed in.
    k.value.setInterceptsMouseClicks (true, false);
    k.value.setMouseCursor (juce::MouseCursor::IBeamCursor);
    // The row listens to the readout, so mouseDown receives clicks whose eventComponent is the
    // label.
    k.value.addMouseListener (this, false);
}

void KnobRow::wire()
{
    SliderRanges::apply (knob (Gain).slider, ParamIDs::BandGain);
    SliderRanges::apply (knob (Slope).slider, ParamIDs::BandSlope);
    SliderRanges::apply (knob (Q).slider, ParamIDs::BandQ, BandLimits::kQKnobMidpoint);

    const std::pair<Which, ParamIDs::BandParam> valueKnobs[] = {
        { Gain, ParamIDs::BandGain }, { Slope, ParamIDs::BandSlope }, { Q, ParamIDs::BandQ }
    };

    for (const auto& [which, param] : valueKnobs)
    {
        auto* slider = &knob (which).slider;
        // A drag start opens the gesture that valueChanged holds its writes in. Only Q's drag sets
        // qDragging, which the graph reads through the editor.
        slider->onDragStart = [this, isQ = which == Q]
        {
            gestureOpen = true;
            qDragging = isQ;
        };
        slider->onDragEnd = [this] { closeGesture(); };
        slider->onValueChange = [this, slider, p = param] { valueChanged (p, slider->getValue()); };
    }

    auto& select = knob (Select).slider;
    select.onDragStart = [this]
    {
        selectTurning = true;
        // The walk starts from the band that was selected before this turn.
        selectWalk.begin (lastSelectedBand);
    };
    select.onDragEnd = [this]
    {
        selectTurning = false;
        selectWalk.end();
    };
    select.onValueChange = [this] { selectChanged(); };
}

void KnobRow::mouseDown (const juce::MouseEvent& e)
{
    static constexpr std::pair<Which, ValueParser::Kind> kinds[] = { { Select, ValueParser::Kind::Frequency },
                                                                     { Gain, ValueParser::Kind::Gain },
                                                                     { Slope, ValueParser::Kind::Slope },
                                                                     { Q, ValueParser::Kind::Q } };
    for (const auto& [which, kind] : kinds)
    {
        auto& readout = knob (which).value;
        // Only a click on one of the four readouts opens a field; any other click falls through
        // and does nothing.
        if (e.eventComponent != &readout)
            continue;

        // SELECT's field starts with the bare band name, not the "name · Hz" text it shows.
        const auto current = which == Select ? juce::String (FrequencyTable::bandName (hooks.shownBand())) : readout.getText();
        typing.open (readout, kind, current, [this, w = which] (const ValueParser::Result& r)
        {
            // The band is read when the value is committed, not when the field opened.
            const auto b = hooks.shownBand();
            if (w == Select)
                settings.setOnce (settings.global (ParamIDs::selectedBand), (float) r.value);
            else
            {
                const auto param = w == Gain ? ParamIDs::BandGain : (w == Slope ? ParamIDs::BandSlope : ParamIDs::BandQ);
                settings.setOnce (settings.band (param, b), (float) r.value);
            }
            hooks.edited();
            // Pulls the knobs to the new values at once; the returned readout text is the rebuilt
            // one.
            follow (false);
            return knob (w).value.getText();
        });
        return;
    }
}

void KnobRow::place (const EditorLayout& l)
{
    // The row's bounds are the union of every title, knob and readout, and the children are then
    // placed relative to its top left.
    auto area = l.knobs[0];
    for (int i = 0; i < kNumKnobs; ++i)
        area = area.getUnion (l.knobTitles[(size_t) i]).getUnion (l.knobs[(size_t) i]).getUnion (l.knobValues[(size_t) i]);

    setBounds (area);
    const auto origin = area.getPosition();

    for (int i = 0; i < kNumKnobs; ++i)
    {
        auto& k = *knobs[(size_t) i];
        k.title.setBounds (l.knobTitles[(size_t) i] - origin);
        k.slider.setBounds (l.knobs[(size_t) i] - origin);
        k.value.setBounds (l.knobValues[(size_t) i] - origin);
    }

    setVisible (l.bandKnobsVisible);
}

juce::Rectangle<int> KnobRow::sliderBoundsInParent (Which which) const
{
    // Slider bounds are relative to the row; adding the row's position gives editor coordinates.
    return knob (which).slider.getBounds() + getPosition();
}

void KnobRow::closeGesture()
{
    // Held gestures are ended only when a knob drag opened one, so a call with no drag open writes
    // nothing.
    if (gestureOpen)
        settings.endHeldGestures();
    gestureOpen = false;
    qDragging = false;
}

void KnobRow::refreshImages()
{
    for (auto& k : knobs)
    {
        k->slider.setBufferedToImage (true);
        k->slider.repaint();
    }
}

void KnobRow::valueChanged (ParamIDs::BandParam which, double value)
{
    // Writes go to the selected band; if the writer has no parameter for it, the result is null
    // and the change is dropped.
    auto* p = settings.band (which, settings.selectedBand());

    if (p == nullptr)
        return;

    // Inside a drag each change updates the held gesture; outside one (a mouse-wheel step, for
    // example) each change is a gesture of its own.
    if (gestureOpen)
        settings.setHeld (p, (float) value);
    else
        settings.setOnce (p, (float) value);

    hooks.edited();
}

void KnobRow::selectChanged()
{
    const auto newBand = (int) knob (Select).slider.getValue();
    const auto old = lastSelectedBand;
    lastSelectedBand = newBand;
    // A band counts as shaped when its gain is beyond the flat threshold or its filter type is not
    // Bell; only a shaped band is carried.
    const auto& engine = settings.display();

    // Turned by hand away from a shaped band: the band's settings travel with the selection.
    if (selectTurning && newBand != old && BandLimits::isValidBand (old)
        && (std::abs (engine.getBandGain (old)) > BandLimits::kFlatGainDb || engine.getBandFilterType (old) != BandLimits::Bell))
    {
        // Asked for the same band again (the knob snapped back to where the band landed and the
        // pointer still points past it): the band stays, else it bounces between free bands.
        const auto reached = selectWalk.request (newBand) ? BandMove::moveBandSettings (settings, stripSlots, old, newBand)
                                                          : old;
        // Called even when the walk refused the request and the band stayed.
        hooks.carried();

        // The band reached can differ from the one asked for, because the walk refused or
        // moveBandSettings returned another band. The knob and the parameter are then put on the
        // band actually reached.
        if (reached != newBand)
        {
            lastSelectedBand = reached;
            knob (Select).slider.setValue (reached, juce::dontSendNotification);

            // Inside the gesture the knob's attachment holds open for the turn.
            if (auto* selected = settings.global (ParamIDs::selectedBand))
                selected->setValueNotifyingHost (selected->convertTo0to1 ((float) reached));
        }
    }

    // The value knobs then show the newly selected band, and SELECT's text and position follow it.
    syncToShownBand();
    followShownBand();
}

void KnobRow::followShownBand()
{
    // The shown band can differ from the selected one while a band is dragged on the graph.
    const auto b = hooks.shownBand();
    knob (Select).slider.setValue (b, juce::dontSendNotification);
    lastSelectedBand = b;
    // Polled many times a second: the text is only built when the band changes.
    if (b == selectTextBand)
        return;
    selectTextBand = b;
    // The band's note beside its frequency: "A4 · 440 Hz".
    knob (Select).value.setText (juce::String (FrequencyTable::bandName (b)) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "))
                                     + GraphGeometry::roundedFreqString (WeaverEngine::getBandTable()[(size_t) b].frequency) + " Hz",
                                 juce::dontSendNotification);
}

void KnobRow::syncToShownBand()
{
    const auto b = hooks.shownBand();

    // A knob within a hair of its parameter is left alone, so a knob being turned is not fought.
    const auto follow = [] (juce::Slider& s, float value, double tolerance)
    {
        if (std::abs (s.getValue() - value) > tolerance)
            s.setValue (value, juce::dontSendNotification);
    };

    // Tolerances are in parameter units: 0.05 for gain, 0.02 for slope, 0.0005 for Q.
    follow (knob (Gain).slider, settings.bandValue (ParamIDs::BandGain, b), 0.05);
    follow (knob (Slope).slider, settings.bandValue (ParamIDs::BandSlope, b), 0.02);
    follow (knob (Q).slider, settings.bandValue (ParamIDs::BandQ, b), 0.0005);
}

void KnobRow::follow (bool dragging)
{
    // While a band is dragged on the graph, the value knobs are not pulled, leaving them to the
    // drag.
    if (! dragging)
        syncToShownBand();

    followShownBand();
    updateReadouts();
}

void KnobRow::updateReadouts()
{
    const auto b = hooks.shownBand();
    // Gain is read from the knob, so its readout follows a turn straight away; slope and Q are
    // read from the parameters.
    const auto gain = (float) knob (Gain).slider.getValue();
    const auto slope = settings.bandValue (ParamIDs::BandSlope, b);
    const auto q = settings.bandValue (ParamIDs::BandQ, b);
    auto& r = readouts;

    // If all four inputs match the last texts built, nothing is set.
    if (r.band == b && r.gain == gain && r.slope == slope && r.q == q)
        return;

    r = { b, gain, slope, q };
    knob (Gain).value.setText (juce::String (gain, 1) + " dB", juce::dontSendNotification);
    // Slope is shown converted to dB per octave and rounded; gain and Q keep one decimal place.
    knob (Slope).value.setText (juce::String (juce::roundToInt (BandLimits::slopeDbPerOctave (slope))) + " dB/o",
                                juce::dontSendNotification);
    knob (Q).value.setText (juce::String (q, 1), juce::dontSendNotification);
}
