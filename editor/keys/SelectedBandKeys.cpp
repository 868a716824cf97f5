/*
 * Turns arrow, page and erase keys into edits of the selected band through the settings writer.
 * Every press except Left and Right opens or continues one history action held in `step`.
 * keyStateChanged closes that action when its key comes up, and endStep lets the editor close it
 * sooner, so a held key's repeats become a single undo step.
 */
#include "editor/keys/SelectedBandKeys.h"

#include "editor/graph/GraphDragController.h"
#include "editor/panels/BandListing.h"
#include "plugin/SettingsWriter.h"

#include <vector>

SelectedBandKeys::SelectedBandKeys (SettingsWriter& w, std::function<void()> e) : params (w), edited (std::move (e)) {}

bool SelectedBandKeys::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    const bool arrows = code == K::leftKey || code == K::rightKey || code == K::upKey || code == K::downKey;
    const bool pages = code == K::pageUpKey || code == K::pageDownKey;
    const bool erase = code == K::deleteKey || code == K::backspaceKey;

    // Ctrl or Command leaves the key to other handlers, such as the history's shortcuts.
    if (mods.isCtrlDown() || mods.isCommandDown() || ! (arrows || pages || erase))
        return false;

    if (code == K::leftKey || code == K::rightKey)
    {
        chooseBand (code == K::rightKey ? 1 : -1, mods.isAltDown());
        return true;
    }

    const auto band = params.selectedBand();
    // A different key ends the running step first: Up then Page Up are two undo steps even while
    // Up is still held.
    if (step.has_value() && stepCode != code)
        step.reset();
    if (! step.has_value())
    {
        step.emplace (params.history());
        stepCode = code;
    }

    if (code == K::upKey || code == K::downKey)
    {
        // Example: Shift+Down from 3.0 dB gives 2.9; the sum is then clamped to the gain limits.
        const auto delta = (mods.isShiftDown() ? 0.1f : 0.5f) * (code == K::upKey ? 1.0f : -1.0f);
        params.setOnce (params.band (ParamIDs::BandGain, band),
                        BandLimits::clampGain (params.bandValue (ParamIDs::BandGain, band) + delta));
    }
    else if (pages)
    {
        // Q is multiplied, so equal presses give equal ratios. Two Page Ups from Q 1.0 give
        // 1.5625, and Page Down divides by 1.25.
        const auto factor = code == K::pageUpKey ? 1.25 : 1.0 / 1.25;
        params.setOnce (params.band (ParamIDs::BandQ, band),
                        (float) BandLimits::clampParamQ (params.bandValue (ParamIDs::BandQ, band) * factor));
    }
    else
    {
        GraphDragController::resetToFlat (params, band);
        step.reset(); // a reset is one step of its own, held or not
    }

    edited();
    return true;
}

void SelectedBandKeys::chooseBand (int direction, bool shapedOnly)
{
    const auto band = params.selectedBand();
    // Right on the last band clamps back to the same band, so nothing is written.
    auto target = juce::jlimit (0, ParamIDs::kNumBands - 1, band + direction);

    if (shapedOnly)
    {
        std::vector<int> shaped;
        BandListing::listedBands (params.display(), shaped);
        // With Alt, the target becomes the first listed band past the current one, scanning the
        // list from its end for Left. If none lies beyond, the selection stays put.
        target = band;
        for (int k = 0; k < (int) shaped.size(); ++k)
        {
            const auto b = shaped[(size_t) (direction > 0 ? k : (int) shaped.size() - 1 - k)];
            if ((direction > 0 && b > band) || (direction < 0 && b < band))
            {
                target = b;
                break;
            }
        }
    }

    if (target != band)
        params.setOnce (params.global (ParamIDs::selectedBand), (float) target);
    // edited() runs even when the selection did not change.
    edited();
}

void SelectedBandKeys::keyStateChanged (const std::function<bool (int)>& isKeyDown)
{
    // Only the key that opened the step ends it; other keys coming up leave it open.
    if (step.has_value() && ! isKeyDown (stepCode))
        step.reset();
}
