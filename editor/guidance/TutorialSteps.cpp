#include "editor/guidance/TutorialSteps.h"

#include "editor/panels/BandPanels.h"
#include "presets/AbSwitch.h"

#include <cmath>

namespace TutorialSteps
{
juce::Rectangle<int> graphSpotlight (juce::Rectangle<float> a)
{
    // Round half to even, the default rounding mode.
    const auto r = [] (float v) { return (int) std::nearbyint (v); };
    const juce::Rectangle<int> g (r (a.getX()), r (a.getY()), r (a.getWidth()), r (a.getHeight()));
    return { g.getX() + 6, g.getY() + 6, juce::jmax (g.getWidth() - 12, 0), juce::jmax (g.getHeight() - 12, 0) };
}

std::vector<LucentWeaverEditor::TutorialOverlay::Step> build (LucentWeaverEditor& e)
{
    using Step = LucentWeaverEditor::TutorialOverlay::Step;
    auto* editor = &e;
    const auto graph = [editor] { return graphSpotlight (editor->getGraphArea()); };

    std::vector<Step> steps;

    steps.push_back ({ "121 bands. Zero phase problems.",
                       "Using physics, we calculated how sound travels through space and chose the exact frequencies "
                       "that align with it. The result: none of the phase problems of typical digital EQs - no "
                       "hollowness, no weak low end, no lost dynamics. Just musicality.",
                       graph,
                       [editor] { editor->tutorialDemoReset(); },
                       {} });

    steps.push_back ({ "Work the graph",
                       "Click to select, drag to shape - like this boost. Drag sideways to move a band (it carries its "
                       "settings and hops over others). Right-click a band for filter types.",
                       graph,
                       [editor]
                       {
                           editor->tutorialDemoReset();
                           editor->tutorialDemoBell();
                       },
                       {} });

    steps.push_back ({ "Instant cuts",
                       "Drag DOWN below 60 Hz for a rumble-killing Low Cut, or grab the top above 16 kHz for a High "
                       "Shelf - down to tuck the air, up to lift it. Both are on screen now.",
                       graph,
                       [editor] { editor->tutorialDemoCuts(); },
                       {} });

    steps.push_back ({ "A / B",
                       "Two full setting slots. Click the other letter to compare instantly; right-click copies your "
                       "current sound across.",
                       [editor] { return editor->abSwitch->getBounds().expanded (8); },
                       {},
                       {} });

    steps.push_back ({ "The band controls",
                       "SELECT moves through bands (and carries a shaped one with it). GAIN, SLOPE and Q sculpt "
                       "whichever band is selected.",
                       [editor]
                       {
                           const auto u = editor->selectKnob.slider.getBounds().getUnion (editor->qKnob.slider.getBounds());
                           return juce::Rectangle<int> (u.getX() - 8, u.getY() - 22, u.getWidth() + 16, u.getHeight() + 44);
                       },
                       [editor] { editor->setListModeForTutorial (false); },
                       {} });

    steps.push_back ({ "The band list",
                       "Press TAB - or this button - and every band becomes an editable row: click one to select it, "
                       "drag its numbers, switch type in place. Prefer knobs? The little switch flips it into a console "
                       "channel strip - same bands, two lenses.",
                       [editor] { return editor->listButton.getBounds().expanded (6); },
                       [editor] { editor->setListModeForTutorial (true); },
                       [editor]
                       {
                           const auto& list = *editor->bandListView;
                           return list.isVisible() ? list.getBounds().expanded (8) : juce::Rectangle<int>();
                       } });

    steps.push_back ({ "Isolate",
                       "ISO - or the S key - auditions the selected band by itself. Press it again to come back.",
                       [editor] { return editor->isoButton.getBounds().expanded (6); },
                       {},
                       {} });

    steps.push_back ({ "Help & size",
                       "Latch ? and hover anything for an explanation. The arrows resize the whole plugin for your "
                       "display.",
                       [editor] { return editor->helpButton.getBounds().getUnion (editor->uiScaleButton.getBounds()).expanded (6); },
                       {},
                       {} });

    steps.push_back ({ "This menu",
                       "Right-click the header any time for Help (Quick Start and this tutorial) and UI Scale.",
                       [editor] { return juce::Rectangle<int> (48, 0, editor->getWidth() - 96, 50); },
                       {},
                       {} });

    return steps;
}
} // namespace TutorialSteps
