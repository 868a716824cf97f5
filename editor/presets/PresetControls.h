#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "editor/cards/CardStack.h"
#include "editor/EditorClock.h"
#include "editor/presets/AbSwitch.h"
#include "editor/presets/PresetBar.h"
#include "editor/presets/PresetMenu.h"
#include "editor/presets/PresetSaveOverlay.h"

class LucentWeaverProcessor;
class PresetManager;
class WeaverLookAndFeel;

// The editor's side of presets and A/B: the preset bar (stepping, the preset menu, the save
// card) and the A/B switch, over the preset manager and the processor's A/B slots. Every load
// reaches the host as gestured parameter changes through the settings writer (PresetManager,
// AbComparison). Message thread only.
class PresetControls : private PresetBar::Owner,
                       private AbSwitch::Owner,
                       private PresetSaveOverlay::Owner
{
public:
    // What the controls reach in the editor.
    struct Hooks
    {
        // Before a load: a drag still open would go on writing into the sound being replaced.
        std::function<void()> beforeLoad;
        // The sound changed as a whole (a preset, a slot): everything that shows it follows.
        std::function<void()> soundChanged;
        // The save card closed: the keyboard goes back to the editor.
        std::function<void()> saveCardClosed;
    };

    // `editor`: what menus attach to and the save card covers.
    PresetControls (LucentWeaverProcessor&, const juce::File& userPresetFolder, const WeaverLookAndFeel&, EditorClock&,
                    CardStack&, juce::Component& editor, Hooks);
    ~PresetControls() override;

    PresetBar& bar() noexcept { return *presetBar; }
    AbSwitch& abSwitch() noexcept { return *ab; }
    PresetSaveOverlay& saveCard() noexcept { return *saveOverlay; }
    PresetManager& manager() noexcept { return *presetManager; }

    void stepPreset (int direction) override;
    void showPresetMenu() override;
    void showSaveCard() override;
    // The preset menu, rescanned; and what choosing one of its items does.
    PresetMenu::Menu buildMenu();
    void applyMenuResult (const PresetMenu::Menu&, int itemId);
    bool isSaveCardOpen() const noexcept;

    void selectSlot (int slot);
    void copyToOtherSlot();

private:
    void abSlotChosen (int slot) override { selectSlot (slot); }
    void abCopyRequested() override { copyToOtherSlot(); }
    void saveCardDismissed (bool save) override;

    LucentWeaverProcessor& processor;
    CardStack& cards;
    juce::Component& editor;
    Hooks hooks;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<PresetBar> presetBar;
    std::unique_ptr<AbSwitch> ab;
    std::unique_ptr<PresetSaveOverlay> saveOverlay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetControls)
    JUCE_DECLARE_NON_COPYABLE (PresetControls)
};
