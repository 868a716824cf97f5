#pragma once

#include "editor/LucentWeaverEditor.h"

#include <optional>

// The header strip for presets: previous and next arrows, the current preset's name (a press
// opens the preset menu) with a dot while the sound differs from what the preset set, and a
// save button. Its timer repaints it twice a second so the dot follows parameter changes.
class LucentWeaverEditor::PresetBar : public juce::Component, public juce::Timer
{
public:
    static constexpr int kRepaintMs = 500;

    explicit PresetBar (LucentWeaverEditor* owner = nullptr);

    void setEditor (LucentWeaverEditor* owner) noexcept { editor = owner; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override { repaint(); }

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

    LucentWeaverEditor* editor = nullptr;
    std::optional<juce::Point<float>> hoverPoint;
    bool dotShown = false;
    juce::Rectangle<float> dotBounds;
};
