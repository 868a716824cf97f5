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
} // namespace XTestPointer
