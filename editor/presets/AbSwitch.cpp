/*
 * Keeps a selected slot, 0 or 1, and a float position that the timer eases towards it. paint draws
 * the thumb at a smoothstepped form of that position and lights each letter as the thumb reaches
 * it. Presses only report to the owner, and the selection moves only when showSlot is called.
 */
#include "editor/presets/AbSwitch.h"

#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

void AbSwitch::showSlot (int slot)
{
    // Values other than 0 and 1 are ignored.
    if (slot != 0 && slot != 1)
        return;
    // Asking for the slot already shown starts no animation.
    if (slot != selectedSlot)
    {
        selectedSlot = slot;
        startTimer (kAnimationMs);
    }
}

void AbSwitch::mouseDown (const juce::MouseEvent& e)
{
    // A right press only asks for a copy and never changes the slot.
    if (e.mods.isRightButtonDown())
    {
        if (owner != nullptr)
            owner->abCopyRequested();
        return;
    }
    if (owner != nullptr)
        owner->abSlotChosen (1 - selectedSlot);
}

void AbSwitch::timerCallback()
{
    const auto target = (float) selectedSlot;
    // Each tick covers 28% of the remaining distance, 0 to 0.28 to 0.48 and so on. After 15 ticks
    // less than 0.01 is left, so the glide snaps and stops after about 240 ms.
    position += (target - position) * 0.28f;
    if (std::abs (target - position) < 0.01f)
    {
        position = target;
        stopTimer();
    }
    repaint();
}

void AbSwitch::paint (juce::Graphics& g)
{
    if (weaverLookAndFeel == nullptr)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    const auto body = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    const auto well = juce::Colour (VelaPalette::toggleWell);

    g.setColour (well);
    g.fillRoundedRectangle (body, 6.0f);

    const float half = (w - 1.0f) * 0.5f;
    // Smoothstep eases both ends: position 0.25 gives t = 0.156, 0.5 gives 0.5.
    const float t = position * position * (3.0f - 2.0f * position);
    g.setColour (well.interpolatedWith (weaverLookAndFeel->accent, 0.28f));
    // The thumb is half the width minus 4 px and slides by half the width as t goes from 0 to 1.
    g.fillRoundedRectangle (2.5f + half * t, 2.5f, juce::jmax (half - 4.0f, 0.0f), juce::jmax (h - 5.0f, 0.0f), 4.0f);

    g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.16f : 0.09f));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);

    const auto dim = juce::Colour (VelaPalette::legend), lit = juce::Colour (VelaPalette::legendLit);
    g.setFont (WeaverLookAndFeel::velaLabelFont());
    // At t = 0 the A is fully lit and the B fully dim.
    g.setColour (dim.interpolatedWith (lit, 1.0f - t));
    g.drawText ("A", juce::Rectangle<float> (0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);
    g.setColour (dim.interpolatedWith (lit, t));
    g.drawText ("B", juce::Rectangle<float> (half + 0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);
}
