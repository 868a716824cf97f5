// The editor's side of presets and A/B: stepping, the preset menu, the save card and the slot
// switch. Every load reaches the host as gestured parameter changes (PresetManager, AbComparison).

#include "editor/LucentWeaverEditor.h"

#include "plugin/LucentWeaverProcessor.h"
#include "presets/AbSwitch.h"
#include "presets/PresetBar.h"
#include "presets/PresetManager.h"
#include "presets/PresetNavigation.h"
#include "presets/PresetSaveOverlay.h"

namespace
{
constexpr int kMenuItemHeight = 22;
} // namespace

void LucentWeaverEditor::wirePresetControls()
{
    presetBar->setEditor (this);

    saveOverlay = std::make_unique<PresetSaveOverlay> (lookAndFeel);
    saveOverlay->onDismiss = [this] (bool save) { dismissSavePresetOverlay (save); };
    addChildComponent (*saveOverlay);

    abSwitch->weaverLookAndFeel = &lookAndFeel;
    abSwitch->onSelect = [this] (int slot) { selectAbSlot (slot); };
    abSwitch->onCopy = [this] { copyToOtherAbSlot(); };
    // The slots outlive the editor: a reopened editor shows the slot that is playing.
    abSwitch->showSlot (processor.abComparison.getCurrentSlot());
}

void LucentWeaverEditor::refreshAfterSoundChange()
{
    followParametersIntoDisplayEngine();
    syncKnobsToSelectedBand();
    updateVisualBandReadout();
    updateReadouts();
    updateStripVisibility();   // refreshes the band panel that is showing
    graph.responseCache.valid = false;
    graph.invalidateImages();
    presetBar->repaint();
    repaint();
}

void LucentWeaverEditor::stepPreset (int direction)
{
    if (presetManager == nullptr)
        return;
    closeOpenGestures();
    if (PresetNavigation::step (*presetManager, direction) >= 0)
        refreshAfterSoundChange();
}

PresetNavigation::Menu LucentWeaverEditor::buildPresetMenu()
{
    presetManager->rescan();
    return PresetNavigation::buildMenu (presetManager->presets, presetManager->currentName);
}

void LucentWeaverEditor::showPresetMenu()
{
    if (presetManager == nullptr)
        return;

    auto menu = std::make_shared<PresetNavigation::Menu> (buildPresetMenu());
    juce::Component::SafePointer<LucentWeaverEditor> safe (this);
    menu->menu.showMenuAsync (juce::PopupMenu::Options()
                                  .withTargetComponent (presetBar.get())
                                  .withMinimumWidth (presetBar->getWidth())
                                  .withStandardItemHeight (kMenuItemHeight),
                              [safe, menu] (int result)
                              {
                                  if (auto* e = safe.getComponent())
                                      e->applyPresetMenuResult (*menu, result);
                              });
}

void LucentWeaverEditor::applyPresetMenuResult (const PresetNavigation::Menu& menu, int itemId)
{
    if (presetManager == nullptr || itemId == 0)
        return;

    if (itemId == menu.saveItemId)
    {
        showSavePresetDialog();
        return;
    }

    const int index = menu.presetIndexFor (itemId);
    if (index < 0 || index >= (int) presetManager->presets.size())
        return;

    const auto info = presetManager->presets[(size_t) index];
    closeOpenGestures();
    if (presetManager->loadPreset (info))
        refreshAfterSoundChange();
}

void LucentWeaverEditor::showSavePresetDialog()
{
    if (presetManager == nullptr)
        return;

    closeOpenGestures();
    saveOverlay->open (getLocalBounds(), presetManager->currentName);
    repaint();
}

bool LucentWeaverEditor::isSavePresetOverlayOpen() const noexcept
{
    return saveOverlay != nullptr && saveOverlay->isOpen();
}

void LucentWeaverEditor::dismissSavePresetOverlay (bool save)
{
    if (save && presetManager != nullptr)
    {
        const auto name = saveOverlay->nameField.getText().trim();
        if (name.isEmpty())
        {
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
        presetBar->repaint();
    }

    saveOverlay->close();
    // Keys go back to the editor (Tab, S) rather than to nothing.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void LucentWeaverEditor::selectAbSlot (int slot)
{
    // A drag still open on a knob would otherwise go on writing into the other slot's sound.
    closeOpenGestures();
    processor.abComparison.select (slot);

    abSwitch->showSlot (processor.abComparison.getCurrentSlot());

    if (presetManager != nullptr)
        presetManager->restoreCurrentFromState();

    refreshAfterSoundChange();
}

void LucentWeaverEditor::copyToOtherAbSlot()
{
    processor.abComparison.copyToOtherSlot();
}
