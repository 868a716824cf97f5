#include "plugin/AbComparison.h"

#include "plugin/StateProperties.h"

#include <vector>

namespace
{
const juce::Identifier kHelpModeProperty (StateProperties::helpMode);
const juce::Identifier kIdProperty ("id");
const juce::Identifier kValueProperty ("value");

bool isSlotIndex (int slot) noexcept { return slot == 0 || slot == 1; }
} // namespace

AbComparison::AbComparison (juce::AudioProcessorValueTreeState& s, std::function<void()> onLoaded)
    : state (s), loaded (std::move (onLoaded))
{
}

bool AbComparison::isStored (int slot) const noexcept
{
    return isSlotIndex (slot) && slots[(size_t) slot].isValid();
}

juce::ValueTree AbComparison::getSlot (int slot) const
{
    return isSlotIndex (slot) ? slots[(size_t) slot] : juce::ValueTree();
}

void AbComparison::setSlot (int slot, const juce::ValueTree& tree)
{
    if (isSlotIndex (slot))
        slots[(size_t) slot] = tree.createCopy();
}

juce::ValueTree AbComparison::captureCurrent()
{
    // copyState flushes the parameters into the tree under the tree's lock first.
    return state.copyState();
}

bool AbComparison::select (int slot)
{
    if (! isSlotIndex (slot) || slot == currentSlot)
        return false;

    slots[(size_t) currentSlot] = captureCurrent();

    if (slots[(size_t) slot].isValid())
        load (slots[(size_t) slot]);

    currentSlot = slot;
    return true;
}

void AbComparison::copyToOtherSlot()
{
    slots[(size_t) (1 - currentSlot)] = captureCurrent();
}

void AbComparison::load (const juce::ValueTree& stored)
{
    const bool hadHelp = state.state.hasProperty (kHelpModeProperty);
    const auto help = state.state.getProperty (kHelpModeProperty);

    // The parameters the load moves, each inside a gesture of its own, so a host records the
    // switch as one undoable edit per parameter rather than as stray automation.
    std::vector<juce::RangedAudioParameter*> moving;
    for (auto* p : state.processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (param == nullptr)
            continue;
        const auto child = stored.getChildWithProperty (kIdProperty, param->getParameterID());
        if (! child.hasProperty (kValueProperty))
            continue;
        const float real = param->convertFrom0to1 (param->getValue());
        if ((float) child.getProperty (kValueProperty) != real)
            moving.push_back (param);
    }

    for (auto* param : moving)
        param->beginChangeGesture();

    state.replaceState (stored.createCopy());

    for (auto it = moving.rbegin(); it != moving.rend(); ++it)
        (*it)->endChangeGesture();

    if (hadHelp)
        state.state.setProperty (kHelpModeProperty, help, nullptr);
    else
        state.state.removeProperty (kHelpModeProperty, nullptr);

    // Routing and bypass are not parameters: without this the engines would keep the other
    // slot's, and a session saved now would not restore what is playing.
    if (loaded)
        loaded();
}
