#pragma once

// Switches the swap interval of the OpenGL context current on this thread to 0 (no waiting for
// the vertical blank), through GLX_EXT_swap_control. Call on the GL render thread. Returns false
// when there is no current context or the extension is missing; nothing changes then.
namespace SwapInterval
{
bool switchOffForCurrentContext();
}
