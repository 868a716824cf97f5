#include "editor/isolate/IsolateSwitch.h"

IsolateSwitch::IsolateSwitch (std::atomic<bool>& r, std::function<void()> c) : requested (r), changed (std::move (c)) {}

IsolateSwitch::~IsolateSwitch()
{
    if (latched)
        requested.store (false);
}

void IsolateSwitch::set (bool on)
{
    latched = on;
    requested.exchange (on);
    iso.setToggleState (on, juce::dontSendNotification);
    if (changed)
        changed();
}

bool IsolateSwitch::keyStateChanged (const std::function<bool (int)>& isKeyDown, bool typingInTextField)
{
    if (! isKeyDown ('s') && ! isKeyDown ('S'))
    {
        sKeyLatch = false;
        return false;
    }

    if (sKeyLatch)
        return false;

    // An S typed into a text field is spent there; it does not toggle when the focus moves on.
    sKeyLatch = true;
    if (typingInTextField)
        return false;

    toggle();
    return true;
}
