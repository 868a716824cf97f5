#pragma once

// Drives the X pointer as a user's hand would, through the XTest extension: whatever window lies
// under it gets real button and motion events. Lets a host tool drag inside a plug-in's own
// embedded window, which no synthetic JUCE event can reach.
namespace XTestPointer
{
// False when the display cannot be opened or has no XTest.
bool available();
// Moves the pointer to a position on the root window.
bool moveTo (int x, int y);
// Presses or releases the left button where the pointer is.
bool setLeftButton (bool down);

// Types text with the keyboard into whichever window has the focus (printable ASCII; Shift is
// pressed for the characters that need it on the server's keymap).
bool typeText (const char* text);
// Presses and releases one key by its X name ("Return", "z"), with Control and/or Shift held.
bool pressKey (const char* keyName, bool control, bool shift);
} // namespace XTestPointer
