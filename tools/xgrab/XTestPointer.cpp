#include "tools/xgrab/XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace XTestPointer
{
namespace
{
// One connection for the process: events sent on it arrive in order.
Display* display()
{
    static Display* const d = []
    {
        auto* opened = XOpenDisplay (nullptr);
        int event = 0, error = 0, major = 0, minor = 0;

        if (opened != nullptr && ! XTestQueryExtension (opened, &event, &error, &major, &minor))
        {
            XCloseDisplay (opened);
            opened = nullptr;
        }

        return opened;
    }();

    return d;
}
} // namespace

bool available()
{
    return display() != nullptr;
}

bool moveTo (int x, int y)
{
    auto* d = display();

    if (d == nullptr || ! XTestFakeMotionEvent (d, -1, x, y, CurrentTime))
        return false;

    XFlush (d);
    return true;
}

bool setLeftButton (bool down)
{
    auto* d = display();

    if (d == nullptr || ! XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime))
        return false;

    XFlush (d);
    return true;
}
} // namespace XTestPointer
