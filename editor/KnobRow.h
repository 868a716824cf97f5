#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

#include "editor/EditorLayout.h"
#include "editor/graph/StripSlots.h"
#include "editor/panels/BandWalk.h"
#include "plugin/ParameterIds.h"

class SettingsWriter;
class ValueTyping;
class WeaverLookAndFeel;

// The band knobs: SELECT, GAIN, SLOPE and Q. SELECT follows "selectedBand" (and, turned by hand
// away from a shaped band, carries the band's settings to the band it reaches); GAIN, SLOPE and Q
// edit the band it shows. A drag (and a double-click, which JUCE brackets the same way) is one
// gesture from start to end; any other change is a gesture of its own. Every write goes through
// the settings writer. The row is transparent: it places its knobs where the editor's layout
// says, in normal mode under the graph and in overlay mode on the floating panel.
class KnobRow : public juce::Component
{
public:
    static constexpr int kNumKnobs = EditorLayout::kNumBandKnobs;
    enum Which { Select = 0, Gain, Slope, Q };

    struct Knob
    {
        juce::Slider slider;
        juce::Label title, value;
    };

    // What the row reaches in the editor.
    struct Hooks
    {
        // The band the knobs show: the one dragged on the graph, else the selected one.
        std::function<int()> shownBand;
        // A knob changed what the graph draws.
        std::function<void()> edited;
        // SELECT carried a band to another: the curve jumps with it instead of sliding across.
        std::function<void()> carried;
    };

    // `slots`: the bands the console strip's slots hold (a carried band takes its slot with it);
    // `typing`: where a click on a readout types a value.
    KnobRow (juce::AudioProcessorValueTreeState&, SettingsWriter&, const WeaverLookAndFeel&, StripSlots& slots,
             ValueTyping& typing, Hooks);
    ~KnobRow() override;

    // Places the row and its knobs from the editor's layout (editor coordinates).
    void place (const EditorLayout& layout);

    Knob& knob (Which which) noexcept { return *knobs[(size_t) which]; }
    const Knob& knob (Which which) const noexcept { return *knobs[(size_t) which]; }
    // A knob's slider in the editor's coordinates (the tutorial's spotlight).
    juce::Rectangle<int> sliderBoundsInParent (Which which) const;

    // The poll: the knobs follow the shown band, the readouts their values. `dragging`: a band
    // is being dragged on the graph, so the value knobs are left to it.
    void follow (bool dragging);
    // SELECT's readout and position follow the shown band.
    void followShownBand();
    // Ends a knob drag still open (the window closes, a preset loads).
    void closeGesture();

    bool isQDragging() const noexcept { return qDragging; }
    // Re-renders the knobs' cached images (after a scale change).
    void refreshImages();

    void resized() override {}

    // A click on a knob's value readout opens the value field.
    void mouseDown (const juce::MouseEvent&) override;

private:
    void build (Knob&, const juce::String& title);
    void wire();
    void valueChanged (ParamIDs::BandParam which, double value);
    void selectChanged();
    void syncToShownBand();
    void updateReadouts();

    SettingsWriter& settings;
    const WeaverLookAndFeel& lookAndFeel;
    StripSlots& stripSlots;
    ValueTyping& typing;
    Hooks hooks;
    std::array<std::unique_ptr<Knob>, kNumKnobs> knobs;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> selectAttachment;

    bool gestureOpen = false;
    bool qDragging = false;
    bool selectTurning = false;   // the user is turning SELECT (not an attachment or a sync)
    BandWalk selectWalk;          // SELECT carrying a band: moves only on a new target
    int lastSelectedBand = 0;
    int selectTextBand = -1;   // the band the select knob's text was built for

    struct Readouts
    {
        int band = -1;
        float gain = 0, slope = 0, q = 0;
    } readouts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobRow)
};
