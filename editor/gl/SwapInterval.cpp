// Kept apart from the JUCE sources: the X and GLX headers define macros that clash with them.
#include "editor/gl/SwapInterval.h"

#include <GL/glx.h>

#include <cstring>

namespace SwapInterval
{
bool switchOffForCurrentContext()
{
    using SwapIntervalExt = void (*) (Display*, GLXDrawable, int);

    auto* display = glXGetCurrentDisplay();
    const auto drawable = glXGetCurrentDrawable();

    if (display == nullptr || drawable == 0)
        return false;

    // Some drivers hand out entry points for functions they do not support: ask first.
    const auto* extensions = glXQueryExtensionsString (display, DefaultScreen (display));

    if (extensions == nullptr || std::strstr (extensions, "GLX_EXT_swap_control") == nullptr)
        return false;

    const auto swapInterval = reinterpret_cast<SwapIntervalExt> (
        glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXSwapIntervalEXT")));

    if (swapInterval == nullptr)
        return false;

    XLockDisplay (display);
    swapInterval (display, drawable, 0);
    XUnlockDisplay (display);
    return true;
}
} // namespace SwapInterval
