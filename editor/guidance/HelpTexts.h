#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Every hover-help text of the editor, in one table, so the wording lives in one place and a test
// can walk every control that should explain itself. The editor puts each text on its control;
// the band panels set the texts of their strips (taken from here) and the view switch its own,
// as they change with what is shown.
namespace HelpTexts
{
enum class Control { Iso, Reset, Help, AbSwitch, UiScale, Overlay, Select, Gain, Slope, Q, Mix, Active, List, Mode, Sustain, ShelfDip, GraphRange, Undo, Redo,
                     MatchReference, MatchLearnReference, MatchLearnTrack, MatchAmount, MatchSmoothing, MatchApply, Find };

// Every control of the table, in the order above.
const std::vector<Control>& controls();
juce::String text (Control);

// One line per EQ mode and per console flavour (BandLimits order): what it does to the sound.
juce::String mode (int mode);
juce::String flavour (int flavour);

juce::String consoleStrip();
juce::String stripSlopeSwitch();
} // namespace HelpTexts
