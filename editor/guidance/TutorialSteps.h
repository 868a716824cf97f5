#pragma once

#include "editor/guidance/TutorialOverlay.h"

// The nine steps of the tour, built over the editor's controls: each spotlight is read from the
// control's bounds whenever the card is laid out, so it follows layout changes.
namespace TutorialSteps
{
std::vector<LucentWeaverEditor::TutorialOverlay::Step> build (LucentWeaverEditor& editor);

// The graph as a spotlight: the graph rectangle in whole pixels, pulled in by 6.
juce::Rectangle<int> graphSpotlight (juce::Rectangle<float> graphArea);
} // namespace TutorialSteps
