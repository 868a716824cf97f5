#pragma once

// The one table of the names the plug-in keeps as properties on the root of its saved state,
// beside the parameters. JUCE-free, so the tools that edit a hosted plug-in's state use the same
// names. Changing one loses it from every saved session.
namespace StateProperties
{
// The sound (not parameters, but part of what is heard).
inline constexpr const char* bandBypass = "bandBypass";      // one '0' or '1' per band
inline constexpr const char* bandChannel = "bandChannel";    // one '0', '1' or '2' per band
inline constexpr const char* presetName = "wrenPresetName";  // the preset the sound came from

// The editor's state.
inline constexpr const char* overlay = "velaOverlay";
inline constexpr const char* helpMode = "helpMode";
inline constexpr const char* guiScale = "guiScale";
inline constexpr const char* graphRange = "graphRange";      // the graph's dB range each way
inline constexpr const char* bandViewStyle = "bandViewStyle";
} // namespace StateProperties
