#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

#include "editor/EditorLayout.h"
#include "editor/panels/BandWalk.h"
#include "editor/typing/ValueField.h"
#include "plugin/ParameterIds.h"

class SettingsWriter;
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

    // What the row reaches in its owner.
    struct Owner
    {
        virtual ~Owner() = default;
        // The band the knobs show: the one dragged on the graph, else the selected one.
        virtual int shownBand() const = 0;
        // A knob changed what the graph draws.
        virtual void knobEdited() = 0;
        // SELECT carried a band to another: the curve jumps with it instead of sliding across.
        virtual void bandCarried() = 0;
        // The bands the console strip's slots hold; a carried band takes its slot with it.
        virtual std::array<int, 6>& stripSlots() = 0;
        // A click on a value readout: open the value field over it.
        virtual void typeValue (juce::Component& readout, ValueParser::Kind, const juce::String& current,
                                ValueField::Accept) = 0;
    };

    KnobRow (juce::AudioProcessorValueTreeState&, SettingsWriter&, const WeaverLookAndFeel&, Owner&);
    ~KnobRow() override;

    // Places the row and its knobs from the editor's layout (editor coordinates).
    void place (const EditorLayout& layout);

    Knob& knob (Which which) noexcept { return *knobs[(size_t) which]; }
    const Knob& knob (Which which) const noexcept { return *knobs[(size_t) which]; }
    // A knob's slider in the owner's coordinates (the tutorial's spotlight).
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

    // A click on a knob's value readout opens the owner's value field.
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
    Owner& owner;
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
