#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "plugin/ParameterIds.h"

class BandParameterAccess;
class LucentWeaverProcessor;
class WeaverEngine;
class WeaverLookAndFeel;

// What a band panel (list or console strip) is given by the editor: where it reads and writes
// band values, how it draws, and the four calls through which it reaches the rest of the editor.
// The panels read the display engine and write each edit to both the parameter and the display
// engine, so the graph follows at once.
struct BandPanelContext
{
    LucentWeaverProcessor* processor = nullptr;   // null: the panel shows nothing, ignores input
    WeaverLookAndFeel* lookAndFeel = nullptr;     // null: nothing is painted
    BandParameterAccess* params = nullptr;        // null: edits reach only the display engine

    std::function<void (int band)> onSelectBand;
    std::function<int()> getSelectedBand;
    std::function<void (int band)> onBandEdited;
    std::function<int (int from, int to)> onMoveBand;  // returns the band actually reached

    WeaverEngine* engine() const noexcept;
    bool isSelected (int band) const;

    // Writes one value of a band. `held`: part of a drag whose gesture stays open until
    // endGestures(); otherwise a gesture of its own. The display engine takes the value the
    // parameter holds afterwards (snapped to its steps), so the timer that keeps the engine in
    // step with the parameters finds nothing to change. Returns that value.
    float write (ParamIDs::BandParam which, int band, float value, bool held) const;
    void endGestures() const;

    // A type chosen from a type menu: the type and the Q that goes with it, each a gesture of
    // its own; the engine gets the type first, since the Q a band takes depends on its type.
    void applyMenuType (int band, int type) const;

    void bandEdited (int band) const;
};
