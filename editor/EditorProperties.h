#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor's UI state, kept as properties on the root of the parameter tree so that the host's
// state save carries it. Stored values come from outside (sessions, hand-edited state), so every
// reader accepts only well-formed values and falls back to the default otherwise.
namespace EditorProperties
{
inline constexpr const char* overlay = "velaOverlay";
inline constexpr const char* helpMode = "helpMode";
inline constexpr const char* guiScale = "guiScale";
inline constexpr const char* bandViewStyle = "bandViewStyle";
inline constexpr const char* presetName = "wrenPresetName";

inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 2.5f;

// true/false, 1/0 (as numbers or text); anything else gives the fallback.
bool readBool (const juce::ValueTree& root, const juce::Identifier& id, bool fallback);

// A finite number, clamped to the scale range; a missing, malformed or non-finite value gives 1.
float readGuiScale (const juce::ValueTree& root);

float clampScale (float scale) noexcept;

void write (juce::ValueTree root, const juce::Identifier& id, const juce::var& value);
} // namespace EditorProperties
