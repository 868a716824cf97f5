#include "tools/xgrab/XTestPointer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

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

namespace
{
bool key (Display* d, KeyCode code, bool down)
{
    return XTestFakeKeyEvent (d, code, down ? True : False, CurrentTime) != 0;
}

bool strike (Display* d, KeySym sym, bool control, bool shift)
{
    const auto code = XKeysymToKeycode (d, sym);
    if (code == 0)
        return false;

    // A symbol that is not on the key's first level needs Shift.
    shift = shift || XkbKeycodeToKeysym (d, code, 0, 0) != sym;
    const auto controlCode = XKeysymToKeycode (d, XK_Control_L), shiftCode = XKeysymToKeycode (d, XK_Shift_L);
    bool ok = true;
    if (control)
        ok = key (d, controlCode, true) && ok;
    if (shift)
        ok = key (d, shiftCode, true) && ok;
    ok = key (d, code, true) && key (d, code, false) && ok;
    if (shift)
        ok = key (d, shiftCode, false) && ok;
    if (control)
        ok = key (d, controlCode, false) && ok;
    XFlush (d);
    return ok;
}
} // namespace

bool typeText (const char* text)
{
    auto* d = display();
    if (d == nullptr)
        return false;

    for (const auto* c = text; *c != 0; ++c)
    {
        // Printable ASCII characters are their own keysyms.
        const auto sym = *c == ' ' ? (KeySym) XK_space : (KeySym) (unsigned char) *c;
        if (! strike (d, sym, false, false))
            return false;
    }
    return true;
}

bool pressKey (const char* keyName, bool control, bool shift)
{
    auto* d = display();
    const auto sym = XStringToKeysym (keyName);
    return d != nullptr && sym != NoSymbol && strike (d, sym, control, shift);
}
} // namespace XTestPointer
