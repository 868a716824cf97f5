#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/typing/ValueParser.h"
#include "plugin/ParameterIds.h"

class SettingsWriter;
class ValueTyping;
class WeaverEngine;
class WeaverLookAndFeel;

// The four calls through which a band panel reaches the rest of the editor.
struct BandPanelHost
{
    virtual ~BandPanelHost() = default;
    virtual void selectBand (int band) = 0;
    virtual int selectedBand() const = 0;
    // A value of the band changed what the graph draws.
    virtual void bandEdited (int band) = 0;
    // Carries a band's settings towards `to`; the band actually reached.
    virtual int moveBand (int from, int to) = 0;
};

// What a band panel (list or console strip) is given by the editor: where it reads and writes
// band values, how it draws, and its host. The panels read the display engine and write each
// edit through the settings writer, which brings the display engine in step, so the graph
// follows at once.
struct BandPanelContext
{
    SettingsWriter* params = nullptr;             // null: the panel shows nothing, ignores input
    WeaverLookAndFeel* lookAndFeel = nullptr;     // null: nothing is painted
    BandPanelHost* host = nullptr;                // null: no band is selected, nothing moves
    ValueTyping* typing = nullptr;                // null: readouts take no typing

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
    void selectBand (int band) const;
    // The band a move reached; `from` when there is no host.
    int moveBand (int from, int to) const;

    // A click on a band's value readout: open the value field for it. A typed gain, Q or slope
    // is written to the band; a typed frequency or note moves the band there with its settings.
    void typeValue (int band, ValueParser::Kind, juce::Rectangle<int> screenArea, const juce::String& current) const;
    // A click that may be the first of a double-click waits this long before the field opens.
    static constexpr int kTypeDelayMs = 350;
};
