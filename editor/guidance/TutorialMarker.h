#pragma once

#include <juce_core/juce_core.h>

// The one file the editor keeps outside the session: its existence says the tutorial has been
// seen, so it no longer starts by itself. Failures are silent; the tutorial then simply starts
// again at the next opening.
namespace TutorialMarker
{
// The user's configuration folder as the XDG lookup gives it (~/.config by default).
juce::File defaultConfigFolder();

// <configFolder>/wreneq/tutorial.seen
juce::File fileIn (const juce::File& configFolder);

bool isSeen (const juce::File& configFolder);

// Writes "seen" beside the target first and moves it into place, so a crash half-way never leaves
// a torn file. Returns whether the marker is now in place.
bool write (const juce::File& configFolder);
} // namespace TutorialMarker
