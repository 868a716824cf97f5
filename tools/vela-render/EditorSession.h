#pragma once

#include "tools/vela-render/HostedPlugin.h"

#include <utility>
#include <vector>

// Opens the hosted plug-in's editor in a window on the X display, the way a DAW embeds it, while
// audio runs through the plug-in on a thread of its own; opens and closes it a number of times
// and can write what the window showed to a PNG. Message thread only.
namespace EditorSession
{
struct Settings
{
    int cycles = 1;            // times the editor is opened and closed
    int openMs = 400;          // how long each stays open
    juce::File snapshot;       // written during the first opening when set
    int dragBand = -1;         // during the first opening, drag this band's node with the X pointer
    double dragDb = 0.0;       // to this level
    std::vector<int> modeRows; // then click the mode control and each of these menu rows in turn
    std::vector<std::pair<juce::String, double>> automation; // then set these as host automation
    int typeReadout = -1;      // then click this knob readout (select, gain, slope, q, mix) and
    juce::String typeText;     // type this with the X keyboard, then Return
    juce::StringArray keys;    // then press these keys ("ctrl+z", "ctrl+shift+z", "Up")
    int findBand = -1;         // the audio carries a steady tone at this band; FIND, then its marker
};

struct Report
{
    int opened = 0;
    juce::int64 audioBlocks = 0;
    juce::String snapshotSize; // "W x H" when a snapshot was written
    juce::String dragResult;   // "band53 = 6.0 dB": the gain the host read after the drag
    juce::String modeResult;   // "eqMode = 1, vintageConsole = 2": what the host read after the menu
    juce::String typeResult;   // the selected band's settings and the mix the host read after typing
    juce::String keysResult;   // and after the keys
    juce::String findResult;   // the band's settings after its marker was clicked
};

juce::Result run (HostedPlugin& plugin, const Settings& settings, Report& report);
} // namespace EditorSession
