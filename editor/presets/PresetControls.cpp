/*
 * Owns the preset manager, the preset bar, the A/B switch and the save overlay, and stands as
 * owner for all three, routing their requests to the manager and to the processor's A/B slots.
 * Every path that can replace the sound calls hooks.beforeLoad first, so an open drag ends before
 * the sound changes. hooks.soundChanged follows only when something was actually loaded. The
 * asynchronous preset menu holds a weak reference, so a result that arrives after these controls
 * are gone is dropped.
 */
#include "editor/presets/PresetControls.h"

#include "plugin/LucentWeaverProcessor.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetNavigation.h"

namespace
{
constexpr int kMenuItemHeight = 22;
} // namespace

PresetControls::PresetControls (LucentWeaverProcessor& p, const juce::File& userPresetFolder, const WeaverLookAndFeel& lookAndFeel,
                                EditorClock& clock, CardStack& stack, juce::Component& e, Hooks h)
    : processor (p), cards (stack), editor (e), hooks (std::move (h))
{
    // A default juce::File means no folder was given, so the default user folder is used.
    presetManager = std::make_unique<PresetManager> (processor, userPresetFolder == juce::File() ? PresetFile::getDefaultUserFolder()
                                                                                                 : userPresetFolder);
    presetManager->rescan();
    presetManager->restoreCurrentFromState();

    // The bases are private, so the owner pointers are converted here, inside the class, where
    // that is allowed.
    presetBar = std::make_unique<PresetBar> (clock, presetManager.get(), static_cast<PresetBar::Owner*> (this));
    ab = std::make_unique<AbSwitch> (clock);
    ab->owner = this;
    ab->weaverLookAndFeel = &lookAndFeel;
    // The slots outlive the editor: a reopened editor shows the slot that is playing.
    ab->showSlot (processor.abComparison.getCurrentSlot());
    saveOverlay = std::make_unique<PresetSaveOverlay> (lookAndFeel, static_cast<PresetSaveOverlay::Owner*> (this));
}

PresetControls::~PresetControls() = default;

void PresetControls::stepPreset (int direction)
{
    hooks.beforeLoad();
    // The rest of the editor follows only when step returns 0 or more.
    if (PresetNavigation::step (*presetManager, direction) >= 0)
        hooks.soundChanged();
}

PresetMenu::Menu PresetControls::buildMenu()
{
    // Rescanned before every build, so the menu lists what the scan finds at that moment.
    presetManager->rescan();
    return PresetMenu::build (presetManager->presets, presetManager->currentName);
}

void PresetControls::showPresetMenu()
{
    // Shared and captured by the callback, so item IDs can be resolved against this same menu when
    // it returns.
    auto menu = std::make_shared<PresetMenu::Menu> (buildMenu());
    juce::WeakReference<PresetControls> self (this);
    menu->menu.showMenuAsync (juce::PopupMenu::Options()
                                  .withTargetComponent (presetBar.get())
                                  .withMinimumWidth (presetBar->getWidth())
                                  .withStandardItemHeight (kMenuItemHeight),
                              [self, menu] (int result)
                              {
                                  if (auto* controls = self.get())
                                      controls->applyMenuResult (*menu, result);
                              });
}

void PresetControls::applyMenuResult (const PresetMenu::Menu& menu, int itemId)
{
    // 0 means the menu was dismissed.
    if (itemId == 0)
        return;

    if (itemId == menu.saveItemId)
    {
        showSaveCard();
        return;
    }

    const int index = menu.presetIndexFor (itemId);
    // A negative or out-of-range index loads nothing and calls neither hook.
    if (index < 0 || index >= (int) presetManager->presets.size())
        return;

    // The info is copied before the load.
    const auto info = presetManager->presets[(size_t) index];
    hooks.beforeLoad();
    if (presetManager->loadPreset (info))
        hooks.soundChanged();
}

void PresetControls::showSaveCard()
{
    // Ends any open drag before the card covers the editor.
    hooks.beforeLoad();
    saveOverlay->open (editor.getLocalBounds(), presetManager->currentName);
    cards.open (CardStack::Card::Save);
}

bool PresetControls::isSaveCardOpen() const noexcept
{
    return saveOverlay->isOpen();
}

void PresetControls::saveCardDismissed (bool save)
{
    if (save)
    {
        const auto name = saveOverlay->nameField.getText().trim();
        if (name.isEmpty())
        {
            // An empty or blank name keeps the card open and puts the focus back in the field.
            saveOverlay->focusName();
            return;
        }

        // A save that failed must not look like one that worked: the card stays, says so, and
        // keeps the typed name to try again.
        if (! presetManager->saveCurrentAsUserPreset (name))
        {
            saveOverlay->showFailure();
            return;
        }
        // Shows the new name at once instead of waiting for the bar's timer.
        presetBar->repaint();
    }

    // The overlay closes, then the card stack, and only then does the keyboard go back to the
    // editor.
    saveOverlay->close();
    cards.close (CardStack::Card::Save);
    hooks.saveCardClosed();
}

void PresetControls::selectSlot (int slot)
{
    // A drag still open on a knob would otherwise go on writing into the other slot's sound.
    hooks.beforeLoad();
    {
        // The switch is one step of the history: undo brings the other slot's sound back.
        const EditHistory::Action action (processor.settings.history());
        // The action's scope ends at the closing brace, so only the select is recorded as the
        // step.
        processor.abComparison.select (slot);
    }
    // Shows the slot the processor reports now, not simply the one asked for.
    ab->showSlot (processor.abComparison.getCurrentSlot());
    presetManager->restoreCurrentFromState();
    hooks.soundChanged();
}

void PresetControls::copyToOtherSlot()
{
    // A step of the history: undo puts back what the other slot held.
    auto& ab = processor.abComparison;
    // With slot 0 current, the other slot is 1.
    const int other = 1 - ab.getCurrentSlot();
    const auto before = ab.getSlot (other);
    ab.copyToOtherSlot();
    const auto after = ab.getSlot (other);
    // An estimate of 128 bytes per child of both trees: 10 and 12 children give 2816.
    const auto bytes = (std::size_t) (before.getNumChildren() + after.getNumChildren()) * 128u;
    // before and after are captured by value; undoing writes before back into the other slot, and
    // redoing writes after.
    processor.settings.history().recordStep ([&ab, other, before, after] (bool undoing) { ab.setSlot (other, undoing ? before : after); },
                                             bytes);
}
