#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class WeaverLookAndFeel;

// The menu the mode control opens over the editor: the six EQ modes and, under Console, its three
// flavours, the current choice marked and the hovered row's one-line help at the foot. While open
// it covers the whole editor, so a press outside the panel closes it and reaches nothing else;
// Escape closes it too. It never deletes itself: it hides, and its owner lets it go later.
class ModeMenu : public juce::Component
{
public:
    struct Row
    {
        int mode;
        int flavour;   // -1 on a mode's own row
    };

    struct Owner
    {
        virtual ~Owner() = default;
        // A row was clicked: the mode and, on a flavour row, the flavour (else -1).
        virtual void modeChosen (int mode, int flavour) = 0;
        virtual void modeMenuClosed() = 0;
    };

    static constexpr int kRowHeight = 22;
    static constexpr int kWidth = 236;
    static constexpr int kFooterHeight = 40;

    // `anchor`: the mode control's rectangle in the editor's coordinates; the panel opens under it.
    ModeMenu (const WeaverLookAndFeel&, Owner&, juce::Rectangle<int> anchor, int currentMode, int currentFlavour);

    static const std::vector<Row>& rows();

    // In this component's coordinates (the editor's, once it covers the editor).
    juce::Rectangle<int> panelBounds() const;
    juce::Rectangle<int> rowBounds (int index) const;
    // What the footer says: the hovered row's help, else the current choice's.
    juce::String helpLine() const;

    void close();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    int rowAt (juce::Point<int>) const;
    bool isCurrent (const Row&) const noexcept;
    static juce::String label (const Row&);

    const WeaverLookAndFeel& lnf;
    Owner& owner;
    juce::Rectangle<int> anchor;
    int currentMode, currentFlavour;
    int hovered = -1;
};
