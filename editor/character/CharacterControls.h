#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "editor/EditorLayout.h"
#include "editor/KnobRow.h"
#include "editor/character/ModeMenu.h"

class SettingsWriter;
class WeaverLookAndFeel;

// The sound's character in the header: the mode control, which shows the EQ mode (and, in
// Console, the flavour: "CONSOLE · AIR") and opens the mode menu, and the one small knob the mode
// has, SUSTAIN in Punchy or DIP in Modern, shown only while that mode is on. It follows host
// automation, preset loads and A/B on the editor's poll. Every choice writes through the settings
// writer, one gesture per parameter it changes; the knobs are attached to their parameters like
// MIX (a drag or a double-click is one gesture).
class CharacterControls : public juce::Component, private ModeMenu::Owner
{
public:
    // `menuParent`: where the mode menu opens (the editor, which it then covers); `changed`: a
    // choice changed the sound (the graph redraws).
    CharacterControls (juce::AudioProcessorValueTreeState&, SettingsWriter&, const WeaverLookAndFeel&,
                       juce::Component& menuParent, std::function<void()> changed);
    ~CharacterControls() override;

    // Places the controls from the editor's layout (editor coordinates).
    void place (const EditorLayout&);
    // The poll: the mode text and which knob shows follow the parameters; repaints only on change.
    void follow();

    // "NORMAL", "CONSOLE · AIR", ...
    static juce::String textFor (int mode, int flavour);
    juce::String shownText() const { return shown; }

    void openMenu();
    void closeMenu();
    // The open menu, or null.
    ModeMenu* openedMenu() const noexcept;

    juce::Button& modeButton() noexcept;
    KnobRow::Knob& sustainKnob() noexcept { return sustain; }
    KnobRow::Knob& dipKnob() noexcept { return dip; }
    // The knob that shows for the current mode, or null.
    const KnobRow::Knob* shownKnob() const noexcept;

    void resized() override {}

private:
    class ModeButton;

    void modeChosen (int mode, int flavour) override;
    void modeMenuClosed() override {}
    void buildKnob (KnobRow::Knob&, const char* title, const char* paramId);
    void placeKnob (KnobRow::Knob&, juce::Rectangle<int> area);
    void updateKnobValue (KnobRow::Knob&);

    juce::AudioProcessorValueTreeState& state;
    SettingsWriter& settings;
    const WeaverLookAndFeel& lnf;
    juce::Component& menuParent;
    std::function<void()> changed;
    std::unique_ptr<ModeButton> button;
    KnobRow::Knob sustain, dip;
    bool knobDragging = false, followingKnobs = false;
    std::unique_ptr<ModeMenu> menu;   // kept after it closes, let go on the next opening
    juce::String shown;
    int shownMode = -1, shownFlavour = -1;
};
