#pragma once

class SettingsWriter;

// The shapes the tutorial draws on the graph. They reach the display engine only (as previews
// through the settings writer): no parameter is written, so the sound and the host's automation
// never see them.
namespace TutorialDemo
{
// A +5 dB bell near 240 Hz.
void showBell (SettingsWriter& settings);

// The bell, plus a low cut near 45 Hz and a -4 dB high shelf near 12.5 kHz.
void showCuts (SettingsWriter& settings);

// Puts every band of the display engine back to what its parameters hold.
void restoreFromParameters (SettingsWriter& settings);
} // namespace TutorialDemo
