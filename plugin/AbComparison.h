#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

// Two complete sounds to compare: each slot holds a full copy of the parameter tree (every
// parameter and the root properties). Selecting a slot stores the sound being left in its slot
// and loads the other one; an empty slot leaves the sound as it is, so a first visit starts as a
// copy. Loads reach the host as parameter changes inside change gestures, so it can record and
// undo them, and the per-band routing and bypass the slot carries reach both engines, so that a
// session saved afterwards restores what is heard. Hover help ("helpMode") does not flip with the
// slots. Not part of the saved state. Message thread only.
class AbComparison
{
public:
    // `loaded`: a slot's sound replaced the tree; what is not a parameter (the band routing and
    // bypass) must now reach the engines.
    AbComparison (juce::AudioProcessorValueTreeState& state, std::function<void()> loaded);

    int getCurrentSlot() const noexcept { return currentSlot; }
    bool isStored (int slot) const noexcept;
    juce::ValueTree getSlot (int slot) const;

    // Puts a tree in a slot as if it had been stored there (tools, tests). Ignored for a slot
    // outside 0..1.
    void setSlot (int slot, const juce::ValueTree& tree);

    // Makes `slot` current. False, with nothing changed, when it already is or is not 0 or 1.
    bool select (int slot);

    // Stores the current sound in the other slot; the sound and the current slot stay.
    void copyToOtherSlot();

private:
    juce::ValueTree captureCurrent();
    void load (const juce::ValueTree& stored);

    juce::AudioProcessorValueTreeState& state;
    std::function<void()> loaded;
    std::array<juce::ValueTree, 2> slots;
    int currentSlot = 0;
};
