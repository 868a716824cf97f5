#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "plugin/ParameterIds.h"

class SettingsWriter;
class WeaverEngine;
class WeaverLookAndFeel;

// What a band panel (list or console strip) is given by the editor: where it reads and writes
// band values, how it draws, and the four calls through which it reaches the rest of the editor.
// The panels read the display engine and write each edit through the settings writer, which
// brings the display engine in step, so the graph follows at once.
struct BandPanelContext
{
    SettingsWriter* params = nullptr;             // null: the panel shows nothing, ignores input
    WeaverLookAndFeel* lookAndFeel = nullptr;     // null: nothing is painted

    std::function<void (int band)> onSelectBand;
    std::function<int()> getSelectedBand;
    std::function<void (int band)> onBandEdited;
    std::function<int (int from, int to)> onMoveBand;  // returns the band actually reached

    const WeaverEngine* engine() const noexcept;
    bool isSelected (int band) const;

    // Writes one value of a band. `held`: part of a drag whose gesture stays open until
    // endGestures(); otherwise a gesture of its own. Returns the value the parameter holds
    // afterwards (snapped to its steps), which the display engine now shows.
    float write (ParamIDs::BandParam which, int band, float value, bool held) const;
    void endGestures() const;

    // A type chosen from a type menu: the type and the Q that goes with it, each a gesture of
    // its own; the engine gets the type first, since the Q a band takes depends on its type.
    void applyMenuType (int band, int type) const;

    void bandEdited (int band) const;
};
