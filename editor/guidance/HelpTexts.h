#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class LucentWeaverEditor;

// Every hover-help text of the editor's own controls, in one table, so the wording lives in one
// place and a test can walk every control that should explain itself. The band panels set the
// texts of their strips (taken from here) and of the view switch themselves, as they change with
// what is shown.
namespace HelpTexts
{
struct Entry
{
    juce::Component* control;
    juce::SettableTooltipClient* client;
    juce::String text;
};

// The editor's controls with their texts.
std::vector<Entry> table (LucentWeaverEditor& editor);

// Sets every text of the table on its control; the editor calls it once while it builds itself.
void applyTo (LucentWeaverEditor& editor);

juce::String consoleStrip();
juce::String stripSlopeSwitch();
} // namespace HelpTexts
