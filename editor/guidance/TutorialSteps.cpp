/*
 * Holds the tour's step table and the two fixed spotlight shapes. The table is a function-local
 * static, built on the first call to all() and shared by every later caller. Each step pairs a
 * title and paragraph with the target it spotlights, the action carried out when it becomes
 * current, and an optional second target.
 */
#include "editor/guidance/TutorialSteps.h"

#include <cmath>

namespace TutorialSteps
{
// Each of x, y, width and height is rounded on its own, then the rectangle is inset by 6 on every
// side, with the size clamped at zero. Example: (10.5, 20.4, 300.6, 200.5) rounds to (10, 20, 301,
// 200) and becomes (16, 26, 289, 188).
juce::Rectangle<int> graphSpotlight (juce::Rectangle<float> a)
{
    // Round half to even, the default rounding mode.
    const auto r = [] (float v) { return (int) std::nearbyint (v); };
    const juce::Rectangle<int> g (r (a.getX()), r (a.getY()), r (a.getWidth()), r (a.getHeight()));
    return { g.getX() + 6, g.getY() + 6, juce::jmax (g.getWidth() - 12, 0), juce::jmax (g.getHeight() - 12, 0) };
}

// For an 800 px editor this gives x 48 and width 704, ending 48 px short of the right edge.
juce::Rectangle<int> headerSpotlight (int editorWidth)
{
    return { 48, 0, editorWidth - 96, 50 };
}

// The vector's order is the tour's order, since the overlay indexes it by step number. The three
// graph steps run demonstrations, the band-controls and band-list steps switch the panel they
// describe, and only the band-list step names a secondary target.
const std::vector<Step>& all()
{
    // Function-local static: initialised once, thread-safely under C++11 rules, and returned by
    // reference, so the strings are not rebuilt per call.
    static const std::vector<Step> steps {
    { "121 bands. Zero phase problems.",
      "Using physics, we calculated how sound travels through space and chose the exact frequencies "
      "that align with it. The result: none of the phase problems of typical digital EQs - no "
      "hollowness, no weak low end, no lost dynamics. Just musicality.",
      Target::Graph, Action::DemoReset, Target::None },
    { "Work the graph",
      "Click to select, drag to shape - like this boost. Drag sideways to move a band (it carries its "
      "settings and hops over others). Right-click a band for filter types.",
      Target::Graph, Action::DemoBell, Target::None },
    { "Instant cuts",
      "Drag DOWN below 60 Hz for a rumble-killing Low Cut, or grab the top above 16 kHz for a High "
      "Shelf - down to tuck the air, up to lift it. Both are on screen now.",
      Target::Graph, Action::DemoCuts, Target::None },
    { "A / B",
      "Two full setting slots. Click the other letter to compare instantly; right-click copies your "
      "current sound across.",
      Target::AbSwitch, Action::None, Target::None },
    { "The band controls",
      "SELECT moves through bands (and carries a shaped one with it). GAIN, SLOPE and Q sculpt "
      "whichever band is selected.",
      Target::BandKnobs, Action::ShowKnobs, Target::None },
    { "The band list",
      "Press TAB - or this button - and every band becomes an editable row: click one to select it, "
      "drag its numbers, switch type in place. Prefer knobs? The little switch flips it into a console "
      "channel strip - same bands, two lenses.",
      Target::ListButton, Action::ShowList, Target::BandList },
    { "Isolate",
      "ISO - or the S key - auditions the selected band by itself. Press it again to come back.",
      Target::Iso, Action::None, Target::None },
    { "The sound's character",
      "The mode control up here sets the EQ's character: Normal is clean, Console adds an "
      "analog desk in one of three flavours, Punchy lets boosts follow the music, Modern widens bells "
      "and dips beside shelves, and the two Master modes shape a mix. Hover a mode in its menu to hear what it does.",
      Target::ModeControl, Action::None, Target::None },
    { "Help & size",
      "Latch ? and hover anything for an explanation. The arrows resize the whole plugin for your "
      "display.",
      Target::HelpAndScale, Action::None, Target::None },
    { "This menu",
      "Right-click the header any time for Help (Quick Start and this tutorial) and UI Scale.",
      Target::Header, Action::None, Target::None },
    };
    return steps;
}
} // namespace TutorialSteps
