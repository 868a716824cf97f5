#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

// Isolation: the selected band alone, to hear what it does. ISO and the S key (once per press,
// however long it is held, and never when typed into a text field) switch it; the processor
// plays it while the flag it is given is set. The window closing ends it.
class IsolateSwitch
{
public:
    // `changed`: the editor repaints (the other nodes dim).
    IsolateSwitch (std::atomic<bool>& requested, std::function<void()> changed);
    ~IsolateSwitch();

    juce::TextButton& button() noexcept { return iso; }
    const juce::TextButton& button() const noexcept { return iso; }

    void set (bool on);
    void toggle() { set (! latched); }

    // Follows the S key: true when this key change switched isolation.
    bool keyStateChanged (const std::function<bool (int keyCode)>& isKeyDown, bool typingInTextField);

private:
    std::atomic<bool>& requested;
    std::function<void()> changed;
    juce::TextButton iso { "ISO" };
    bool latched = false;
    bool sKeyLatch = false;
};
