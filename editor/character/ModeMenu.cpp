/*
 * Draws and drives the mode menu as a component covering its parent, with a smaller panel inside
 * it. The row list is built once from the mode and flavour counts and shared by every menu.
 * panelBounds places the panel under the anchor, and rowBounds, rowAt and paint all derive from
 * it. The hovered index drives both the highlight and the footer text. A row press hides the menu,
 * then reports the choice to the owner; a press outside the panel or Escape only hides it.
 */
#include "editor/character/ModeMenu.h"

#include "editor/guidance/HelpTexts.h"
#include "engine/BandLimits.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace
{
// Padding between the panel's edge and its rows.
constexpr int kPad = 4;
// Extra left indent for the flavour rows listed under Console.
constexpr int kFlavourIndent = 18;
} // namespace

ModeMenu::ModeMenu (const WeaverLookAndFeel& lookAndFeel, Owner& o, juce::Rectangle<int> anchorArea, int mode, int flavour)
    : lnf (lookAndFeel), owner (o), anchor (anchorArea), currentMode (mode), currentFlavour (flavour)
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}

const std::vector<ModeMenu::Row>& ModeMenu::rows()
{
    // Built on the first call only. Console's row is followed at once by one row per flavour,
    // giving kNumEqModes + kNumConsoleFlavours rows.
    static const auto all = []
    {
        std::vector<Row> r;
        for (int mode = 0; mode < BandLimits::kNumEqModes; ++mode)
        {
            r.push_back ({ mode, -1 });
            if (mode == BandLimits::Console)
                for (int flavour = 0; flavour < BandLimits::kNumConsoleFlavours; ++flavour)
                    r.push_back ({ mode, flavour });
        }
        return r;
    }();
    return all;
}

juce::Rectangle<int> ModeMenu::panelBounds() const
{
    // Padding at top and bottom, one fixed height per row, then the footer: with 9 rows, 8 + 198 +
    // 40 = 246 pixels.
    const int height = 2 * kPad + (int) rows().size() * kRowHeight + kFooterHeight;
    // Right-aligned with the anchor and opened 4 pixels below it.
    juce::Rectangle<int> panel (anchor.getRight() - kWidth, anchor.getBottom() + 4, kWidth, height);
    // Inside the editor, whatever the anchor.
    return panel.constrainedWithin (getLocalBounds());
}

juce::Rectangle<int> ModeMenu::rowBounds (int index) const
{
    const auto panel = panelBounds();
    // Row i starts i row heights below the panel's padded top: row 2 starts at panel y + 4 + 44.
    return { panel.getX() + kPad, panel.getY() + kPad + index * kRowHeight, panel.getWidth() - 2 * kPad, kRowHeight };
}

int ModeMenu::rowAt (juce::Point<int> p) const
{
    // Returns -1 over the padding, over the footer, or outside the panel.
    for (int i = 0; i < (int) rows().size(); ++i)
        if (rowBounds (i).contains (p))
            return i;
    return -1;
}

bool ModeMenu::isCurrent (const Row& row) const noexcept
{
    // A flavour row is marked only while Console is the current mode, so no flavour is marked in
    // any other mode.
    return row.flavour < 0 ? row.mode == currentMode : (currentMode == BandLimits::Console && row.flavour == currentFlavour);
}

juce::String ModeMenu::label (const Row& row)
{
    return row.flavour < 0 ? juce::String (BandLimits::kModeNames[row.mode]) : juce::String (BandLimits::kFlavourNames[row.flavour]);
}

juce::String ModeMenu::helpLine() const
{
    if (hovered >= 0)
    {
        const auto& row = rows()[(size_t) hovered];
        return row.flavour < 0 ? HelpTexts::mode (row.mode) : HelpTexts::flavour (row.flavour);
    }
    // With nothing hovered, Console shows its flavour's help and any other mode shows its own.
    return currentMode == BandLimits::Console ? HelpTexts::flavour (currentFlavour) : HelpTexts::mode (currentMode);
}

void ModeMenu::close()
{
    // A second close does nothing, so the owner hears modeMenuClosed once per showing.
    if (! isVisible())
        return;
    setVisible (false);
    owner.modeMenuClosed();
}

void ModeMenu::paint (juce::Graphics& g)
{
    const auto panel = panelBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (VelaPalette::menuGradientTop), panel.getTopLeft(),
                                             juce::Colour (VelaPalette::menuGradientBottom), panel.getBottomLeft(), false));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (lnf.line);
    g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);

    for (int i = 0; i < (int) rows().size(); ++i)
    {
        const auto& row = rows()[(size_t) i];
        const auto area = rowBounds (i);
        if (i == hovered)
        {
            g.setColour (juce::Colour (VelaPalette::menuHighlightBackground));
            g.fillRoundedRectangle (area.toFloat(), 3.0f);
        }

        // Text starts 22 pixels in, plus the indent on flavour rows; the current-row dot is
        // centred 11 pixels left of where the text starts.
        auto text = area.withTrimmedLeft (row.flavour < 0 ? 22 : 22 + kFlavourIndent).withTrimmedRight (8);
        if (isCurrent (row))
        {
            g.setColour (lnf.accent);
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ (float) text.getX() - 11.0f, (float) area.getCentreY() }));
        }

        g.setColour (juce::Colour (i == hovered ? VelaPalette::menuItemHighlightedText : VelaPalette::menuItemText));
        g.setFont (row.flavour < 0 ? WeaverLookAndFeel::getCustomLabelFont (12.0f) : WeaverLookAndFeel::getValueFont (12.0f));
        g.drawText (label (row), text, juce::Justification::centredLeft, true);
    }

    // The footer: what the hovered (or current) choice does to the sound.
    const auto footer = panelBounds().withTop (panelBounds().getBottom() - kFooterHeight).reduced (10, 4);
    g.setColour (lnf.line);
    g.drawHorizontalLine (footer.getY() - 2, (float) footer.getX(), (float) footer.getRight());
    g.setColour (juce::Colour (VelaPalette::menuItemText));
    g.setFont (WeaverLookAndFeel::getValueFont (10.5f));
    // Up to two lines, and each line may be squeezed to 90% width before it wraps.
    g.drawFittedText (helpLine(), footer, juce::Justification::centredLeft, 2, 0.9f);
}

void ModeMenu::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row != hovered)
    {
        hovered = row;
        // Only the panel is repainted, since paint draws nothing outside it.
        repaint (panelBounds());
    }
}

void ModeMenu::mouseExit (const juce::MouseEvent&)
{
    if (hovered >= 0)
    {
        hovered = -1;
        repaint (panelBounds());
    }
}

void ModeMenu::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row < 0)
    {
        // Outside the panel closes; a press on its border or footer does nothing.
        if (! panelBounds().contains (e.getPosition()))
            close();
        return;
    }

    // The row is copied before close(), so the menu is already hidden when the owner hears the
    // choice.
    const auto chosen = rows()[(size_t) row];
    close();
    owner.modeChosen (chosen.mode, chosen.flavour);
}

bool ModeMenu::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    return false;
}
