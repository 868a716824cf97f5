// Plain Xlib, apart from JUCE: the X headers define macros that clash with JUCE's names.
#include "tools/xgrab/XWindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace XWindowGrab
{
void ignoreErrors()
{
    // The lambda captures nothing, so it converts to the plain function pointer Xlib expects; it
    // replaces the handler for the whole process, not just this connection.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

Pixels grab (unsigned long window)
{
    Pixels result;
    // Each grab opens and closes its own display connection, so it does not depend on any other
    // connection.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || window == 0)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return result;
    }

    XWindowAttributes attributes {};

    // Only a mapped, viewable window is read; otherwise the result stays empty (0 × 0).
    if (XGetWindowAttributes (display, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        if (auto* image = XGetImage (display, (Window) window, 0, 0, (unsigned) attributes.width,
                                     (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            result.width = attributes.width;
            result.height = attributes.height;
            // The width and height are widened to size_t before they are multiplied, so the
            // product cannot overflow int.
            result.argb.resize ((size_t) result.width * (size_t) result.height);

            // Each pixel keeps its low 24 bits and gets alpha forced to 0xff, e.g. 0x00123456
            // becomes 0xff123456.
            for (int y = 0; y < result.height; ++y)
                for (int x = 0; x < result.width; ++x)
                    result.argb[(size_t) y * (size_t) result.width + (size_t) x]
                        = 0xff000000u | (std::uint32_t) (XGetPixel (image, x, y) & 0xffffffu);

            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return result;
}
} // namespace XWindowGrab
