#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorClock.h"

#include <optional>

class PresetManager;

// The header strip for presets: previous and next arrows, the current preset's name (a press
// opens the preset menu) with a dot while the sound differs from what the preset set, and a
// save button. Its timer looks twice a second whether the name or the dot changed (parameter
// changes, preset loads), and repaints only then.
class PresetBar : public juce::Component, public EditorClock::Timer
{
public:
    static constexpr int kRepaintMs = 500;

    // What a press asks of the owner.
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void stepPreset (int direction) = 0;
        virtual void showPresetMenu() = 0;
        virtual void showSaveCard() = 0;
    };

    // Without a manager the bar shows "Presets" and presses do nothing.
    explicit PresetBar (EditorClock& clock = EditorClock::real(), const PresetManager* manager = nullptr, Owner* owner = nullptr);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

    // The text shown: the current preset's name, or "Presets" when there is none.
    juce::String getShownText() const;
    // Whether the last paint drew the changed dot, and where.
    bool isChangedDotShown() const noexcept { return dotShown; }
    juce::Rectangle<float> getChangedDotBounds() const noexcept { return dotBounds; }

    juce::Rectangle<float> previousArea, nextArea, menuArea, saveArea;

private:
    enum class Area { None, Previous, Next, Menu, Save };
    Area areaAt (juce::Point<float>) const noexcept;
    Area hoveredArea() const noexcept;

    const PresetManager* manager = nullptr;
    Owner* owner = nullptr;
    std::optional<juce::Point<float>> hoverPoint;
    bool dotShown = false;
    juce::String shownText;
    juce::Rectangle<float> dotBounds;
};
