#pragma once

#include "plugin/match/MatchSession.h"

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class WeaverLookAndFeel;

// The MATCH card, opened from the header menu: learn a reference (from a file, or from the input)
// and the track (from the input while the host plays), see both spectra and the fitted curve on
// the graph, set the amount and the smoothing, then Apply (one step of the history) or Cancel.
// It sits over the controls under the graph, which stays in view; presses on the card stay on it.
class MatchCard : public juce::Component
{
public:
    static constexpr int kCardHeight = 196, kMaxCardWidth = 760;

    struct Hooks
    {
        // The card closed (applied or not), or what it shows on the graph changed.
        std::function<void (bool applied)> closed;
        std::function<void()> previewChanged;
    };

    MatchCard (const WeaverLookAndFeel&, Hooks, InputTap&, SettingsWriter&);
    ~MatchCard() override;

    static juce::Rectangle<int> cardFor (juce::Rectangle<int> editorBounds);

    void open (juce::Rectangle<int> editorBounds, double sampleRate);
    void close (bool applied);
    bool isOpen() const noexcept { return session != nullptr; }

    // The editor's timer: picks up finished loads and captures, and animates progress.
    void poll();

    // Null while closed.
    MatchSession* getSession() noexcept { return session.get(); }
    const MatchSession* getSession() const noexcept { return session.get(); }

    // What the Reference… button opens, for tests to skip the file dialog.
    void chooseReferenceFile (const juce::File& file);

    juce::TextButton referenceButton { "Reference..." }, learnReferenceButton { "Learn reference" },
        learnTrackButton { "Learn track" }, applyButton { "Apply" }, cancelButton { "Cancel" };
    juce::TextButton smoothButtons[3] { juce::TextButton ("None"), juce::TextButton ("1/6 oct"), juce::TextButton ("1/3 oct") };
    juce::Slider amountSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override;

private:
    void learnClicked (MatchSession::Side);
    void updateControls();
    juce::Rectangle<int> statusArea (int row) const;
    void paintStatus (juce::Graphics&, int row);

    const WeaverLookAndFeel& lookAndFeel;
    Hooks hooks;
    InputTap& capture;
    SettingsWriter& writer;
    std::unique_ptr<MatchSession> session;
    std::unique_ptr<juce::FileChooser> chooser;
    float meterDb = -100.0f;
};
