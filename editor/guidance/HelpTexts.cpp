/*
 * Maps each control, each EQ mode index and each console flavour index to a fixed one-line help
 * text built from UTF-8 literals. controls() hands out a function-local list built on the first
 * call. A caller can walk that list and ask text() for each entry. text() returns an empty string
 * for a value its switch does not name. mode() and flavour() fall back to the Normal and British
 * lines for any index they do not list, including negatives.
 */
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
    // The list is built once and kept for the program's life, in the enum's order, 26 entries. A
    // control added to the enum must also be added here, or a walk over this list misses it.
    static const std::vector<Control> all { Control::Iso,    Control::Reset, Control::Help,  Control::AbSwitch, Control::UiScale,
                                            Control::Overlay, Control::Select, Control::Gain, Control::Slope,    Control::Q,
                                            Control::Mix,    Control::Active, Control::List,  Control::Mode,     Control::Sustain,
                                            Control::ShelfDip, Control::GraphRange, Control::Undo, Control::Redo,
                                            Control::MatchReference, Control::MatchLearnReference, Control::MatchLearnTrack,
                                            Control::MatchAmount, Control::MatchSmoothing, Control::MatchApply, Control::Find };
    // Callers get a reference to the one static vector, never a copy.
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
        // The literal is split after the escape because a \x escape keeps consuming every
        // following hex digit. Without the split, the 2 of 200 would join the escape. The same
        // holds for the 6, 1 and 9 after the escapes below.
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
        // The six modes named here are the cases of mode() below: 0 through 5.
        case Control::Mode: return utf8 ("MODE \xe2\x80\x94 The sound's character: one of six EQ modes and, in Console, its flavour");
        case Control::Sustain: return utf8 ("SUSTAIN \xe2\x80\x94 Punchy: the share of a boost kept as the music falls quiet (40\xe2\x80\x93" "90%)");
        case Control::GraphRange:
            return utf8 ("RANGE \xe2\x80\x94 The graph's scale: \xc2\xb1" "6, 12, 24 or 36 dB, so deep cuts stay in view");
        case Control::Undo: return utf8 ("UNDO \xe2\x80\x94" " Take back your last edit (Ctrl+Z)");
        case Control::Redo: return utf8 ("REDO \xe2\x80\x94" " Bring back the edit you took back (Ctrl+Shift+Z or Ctrl+Y)");
        case Control::MatchReference: return utf8 ("REFERENCE \xe2\x80\x94 Learn the sound to match from a file: WAV, AIFF, FLAC or Ogg");
        case Control::MatchLearnReference:
            return utf8 ("LEARN REFERENCE \xe2\x80\x94 Learn the sound to match from the input while the host plays; click again to stop");
        case Control::MatchLearnTrack:
            return utf8 ("LEARN TRACK \xe2\x80\x94 Learn this track from the input while the host plays (up to 60 s); click again to stop");
        case Control::MatchAmount: return utf8 ("AMOUNT \xe2\x80\x94 How much of the fitted curve to apply (0\xe2\x80\x93" "100%)");
        case Control::MatchSmoothing: return utf8 ("SMOOTHING \xe2\x80\x94 Follow the difference semitone by semitone, or smoothed over 1/6 or 1/3 octave");
        case Control::MatchApply: return utf8 ("APPLY \xe2\x80\x94 Set all 121 bands to the fitted curve (Normal mode, one undo step)");
        case Control::Find:
            return utf8 ("FIND \xe2\x80\x94 Mark the notes that ring in the input; click a marker to cut that band (Alt-click: a notch)");
        case Control::ShelfDip: return utf8 ("DIP \xe2\x80\x94 Modern: depth of the dip against each shelf, an octave past its corner (0\xe2\x80\x93" "100%)");
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
    // The result is then an empty string.
    return {};
}

// Index 0, and any index without a case, lands on the default Normal line. So mode (0), mode (7)
// and mode (-1) all read NORMAL.
juce::String mode (int mode)
{
    switch (mode)
    {
        case 1: return utf8 ("CONSOLE \xe2\x80\x94 Analog console: boosts widen as they grow, cuts narrow; transformer tone and gentle saturation");
        case 2: return utf8 ("PUNCHY \xe2\x80\x94 Boosts follow the music's level: full on peaks, easing to SUSTAIN's share as it falls quiet");
        case 3: return utf8 ("MODERN \xe2\x80\x94 Bells wider than Normal's, and a dip against each shelf beside its corner");
        case 4: return utf8 ("MASTER CLEAN \xe2\x80\x94 Mastering curves: broad boosts, narrow cuts, no colour");
        case 5: return utf8 ("MASTER TUBE \xe2\x80\x94 Mastering curves through a tube stage: a low lift, soft mostly second harmonics");
        default: return utf8 ("NORMAL \xe2\x80\x94 Clean bands with no colour or harmonics of their own");
    }
}

// Index 0, and any unlisted value, gives BRITISH. So flavour (0), flavour (3) and flavour (-2)
// read the same.
juce::String flavour (int flavour)
{
    switch (flavour)
    {
        case 1: return utf8 ("AMERICAN \xe2\x80\x94 Forward: a broad presence lift at 2.5 kHz and odd harmonics");
        case 2: return utf8 ("AIR \xe2\x80\x94 Open: a lift above 10 kHz; odd harmonics, the lightest below full scale");
        default: return utf8 ("BRITISH \xe2\x80\x94 Warm: a low transformer lift and even harmonics that grow with your boosts");
    }
}

// Unlike text(), this and stripSlopeSwitch() have no Control entry, so a walk over controls()
// never reaches them.
juce::String consoleStrip()
{
    return utf8 ("Console channel \xe2\x80\x94 GAIN, FREQ, Q and SLOPE knobs; FREQ walks the band along the spectrum");
}

juce::String stripSlopeSwitch()
{
    return utf8 ("SLOPE \xe2\x80\x94 dB/oct steepness. Press right/left of the thumb to step, or drag it");
}
} // namespace HelpTexts
