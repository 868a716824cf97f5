#pragma once

#include <cstdint>
#include <vector>

// Reads what an X window shows, children and OpenGL output included, as the screen has it.
// JUCE cannot read the screen back on Linux; pixel checks of the OpenGL path and snapshots of a
// hosted editor (which lives in its own embedded window) need this.
namespace XWindowGrab
{
struct Pixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb; // row-major, opaque
};

// window: an X Window id (a JUCE peer's native handle). Empty Pixels on failure.
Pixels grab (unsigned long window);

// Replaces Xlib's default error handler (which ends the process) with one that ignores errors.
// JUCE installs its own only in stand-alone apps; on a display without a window manager it asks
// for atoms that do not exist, which must not kill a test or a host.
void ignoreErrors();
} // namespace XWindowGrab
