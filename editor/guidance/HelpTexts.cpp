#include "editor/guidance/HelpTexts.h"

#include "editor/LucentWeaverEditor.h"
#include "presets/AbSwitch.h"

namespace HelpTexts
{
namespace
{
// The texts use an em dash between the control's name and what it does.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

template <typename Control>
Entry entry (Control& control, const char* text)
{
    return { &control, &control, utf8 (text) };
}
} // namespace

std::vector<Entry> table (LucentWeaverEditor& e)
{
    return {
        entry (e.isoButton, "ISOLATE \xe2\x80\x94 Audition the selected band (toggle, or press S)"),
        entry (e.resetButton, "RESET \xe2\x80\x94 Reset all bands to 0 dB"),
        entry (e.helpButton, "HOVER HELP \xe2\x80\x94 While lit, hover any control to see what it does"),
        entry (*e.abSwitch, "A/B \xe2\x80\x94 Two setting slots. Click the other letter to switch (current edits are kept). "
                            "Right-click: copy current to the other slot"),
        entry (e.uiScaleButton, "UI SCALE \xe2\x80\x94 Resize the whole interface (75\xe2\x80\x93" "200%)"),
        entry (e.overlayButton, "OVERLAY \xe2\x80\x94 Float the band knobs over a full-height graph"),
        entry (e.selectKnob.slider, "SELECT \xe2\x80\x94 Choose which of the 121 bands to edit"),
        entry (e.gainKnob.slider, "GAIN \xe2\x80\x94 Boost or cut the selected band"),
        entry (e.slopeKnob.slider, "SLOPE \xe2\x80\x94 Bell shape: gentle bell to steep mesa"),
        entry (e.qKnob.slider, "Q \xe2\x80\x94 Bandwidth of the selected band (narrow to wide)"),
        entry (e.mixKnob.slider, "MIX \xe2\x80\x94 Dry/wet blend of the whole EQ"),
        // The switch turns the whole EQ on and off, not the selected band.
        entry (e.activeToggle, "ACTIVE \xe2\x80\x94 Switch the whole EQ on or off"),
        entry (e.listButton, "LIST \xe2\x80\x94 Toggle the band list (Tab)"),
    };
}

void applyTo (LucentWeaverEditor& editor)
{
    for (const auto& e : table (editor))
        e.client->setTooltip (e.text);
}

juce::String consoleStrip()
{
    return utf8 ("Console channel \xe2\x80\x94 GAIN, FREQ, Q and SLOPE knobs; FREQ walks the band along the spectrum");
}

juce::String stripSlopeSwitch()
{
    return utf8 ("SLOPE \xe2\x80\x94 dB/oct steepness. Press right/left of the thumb to step, or drag it");
}
} // namespace HelpTexts
