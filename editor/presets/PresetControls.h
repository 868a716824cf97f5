#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "editor/CardStack.h"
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
    struct Owner
    {
        virtual ~Owner() = default;
        // A drag still open would go on writing into the sound being replaced.
        virtual void closeOpenGestures() = 0;
        // The sound changed as a whole (a preset, a slot): everything that shows it follows.
        virtual void soundChanged() = 0;
        // The save card closed: the keyboard goes back to the editor.
        virtual void saveCardClosed() = 0;
        // The component that shows the editor (menus attach to it, the save card covers it).
        virtual juce::Component& editorComponent() = 0;
    };

    PresetControls (LucentWeaverProcessor&, const juce::File& userPresetFolder, const WeaverLookAndFeel&, EditorClock&,
                    CardStack&, Owner&);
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
    Owner& owner;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<PresetBar> presetBar;
    std::unique_ptr<AbSwitch> ab;
    std::unique_ptr<PresetSaveOverlay> saveOverlay;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetControls)
    JUCE_DECLARE_NON_COPYABLE (PresetControls)
};
