#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The nine steps of the tour, as data: each names what it spotlights and what it shows. The
// editor says where a target is whenever the card is laid out (so spotlights follow layout
// changes) and carries out a step's action when the step becomes current.
namespace TutorialSteps
{
enum class Target { None, Graph, AbSwitch, BandKnobs, ListButton, BandList, Iso, ModeControl, HelpAndScale, Header };

// Every showing of a step: the graph's demonstrations, and the band knobs or the band list.
enum class Action { None, DemoReset, DemoBell, DemoCuts, ShowKnobs, ShowList };

struct Step
{
    juce::String title, text;
    Target target;
    Action onShow;
    Target secondaryTarget;   // None: no second spotlight
};

const std::vector<Step>& all();

// The graph as a spotlight: the graph rectangle in whole pixels, pulled in by 6.
juce::Rectangle<int> graphSpotlight (juce::Rectangle<float> graphArea);

// The header as a spotlight: between the rack plates (48 px each side), 50 px tall, so that its
// glow ends on the header's lower rule rather than on the plot.
juce::Rectangle<int> headerSpotlight (int editorWidth);
} // namespace TutorialSteps
