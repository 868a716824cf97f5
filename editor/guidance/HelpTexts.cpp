#include "editor/guidance/HelpTexts.h"

namespace HelpTexts
{
namespace
{
// The texts use an em dash between the control's name and what it does.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

const std::vector<Control>& controls()
{
    static const std::vector<Control> all { Control::Iso,    Control::Reset, Control::Help,  Control::AbSwitch, Control::UiScale,
                                            Control::Overlay, Control::Select, Control::Gain, Control::Slope,    Control::Q,
                                            Control::Mix,    Control::Active, Control::List };
    return all;
}

juce::String text (Control c)
{
    switch (c)
    {
        case Control::Iso: return utf8 ("ISOLATE \xe2\x80\x94 Audition the selected band (toggle, or press S)");
        case Control::Reset: return utf8 ("RESET \xe2\x80\x94 Reset all bands to 0 dB");
        case Control::Help: return utf8 ("HOVER HELP \xe2\x80\x94 While lit, hover any control to see what it does");
        case Control::AbSwitch:
            return utf8 ("A/B \xe2\x80\x94 Two setting slots. Click the other letter to switch (current edits are kept). "
                         "Right-click: copy current to the other slot");
        case Control::UiScale: return utf8 ("UI SCALE \xe2\x80\x94 Resize the whole interface (75\xe2\x80\x93" "200%)");
        case Control::Overlay: return utf8 ("OVERLAY \xe2\x80\x94 Float the band knobs over a full-height graph");
        case Control::Select: return utf8 ("SELECT \xe2\x80\x94 Choose which of the 121 bands to edit");
        case Control::Gain: return utf8 ("GAIN \xe2\x80\x94 Boost or cut the selected band");
        case Control::Slope: return utf8 ("SLOPE \xe2\x80\x94 Bell shape: gentle bell to steep mesa");
        case Control::Q: return utf8 ("Q \xe2\x80\x94 Bandwidth of the selected band (narrow to wide)");
        case Control::Mix: return utf8 ("MIX \xe2\x80\x94 Dry/wet blend of the whole EQ");
        // The switch turns the whole EQ on and off, not the selected band.
        case Control::Active: return utf8 ("ACTIVE \xe2\x80\x94 Switch the whole EQ on or off");
        case Control::List: return utf8 ("LIST \xe2\x80\x94 Toggle the band list (Tab)");
    }
    return {};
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
