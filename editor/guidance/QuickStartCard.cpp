/*
 * Describes the Quick Start card as a static table of sections and gesture/action rows, and turns
 * that table into fixed rectangles and drawing. layout() walks the table top to bottom from fixed
 * offsets inside the 480 x 612 card, which is centred on the editor. It gives one title rectangle
 * per section and one gesture cell and one action cell per row. paintContent() walks the same
 * table in the same order and indexes those vectors with a running row counter, so the two loops
 * must stay in step. paint() dims the whole editor first, while Painter hands the dim colour,
 * cardBounds and paintContent to CachedCardImage.
 */
#include "editor/guidance/QuickStartCard.h"

#include "editor/cards/OverlayCards.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace QuickStartCard
{
namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 612;
// The height of every row and title row; the diamond and the rule are placed against it.
constexpr float kRowHeight = 19.5f;
// The span from the content's left edge to where the section rules stop.
constexpr float kContentWidth = 424.0f;
constexpr juce::uint32 kDim = 0xe8060608;
constexpr juce::uint32 kActionText = 0xffc2c2cc;

juce::Font sectionFont() { return juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (9.0f); }
juce::Font rowFont() { return WeaverLookAndFeel::getValueFont (12.5f); }
} // namespace

const std::vector<Section>& sections()
{
    // Built once, on first use. The row order here fixes both the layout and the drawing order.
    static const std::vector<Section> all {
        { "BANDS", { { "Click band", "Select and adjust gain" },
                     { "Drag vertically", "Adjust gain on selected band" },
                     { "Drag horizontally", "Transfer gain to adjacent bands" },
                     { "Double-click", "Reset band to 0 dB" } } },
        { "CONTROLS", { { "Right-click band", "Change filter type (8 types)" },
                        { "GAIN knob", "Fine-tune selected band gain" },
                        { "SLOPE knob", "Bell shape: gentle bell to steep mesa" },
                        { "Q knob", "Adjust bandwidth (narrow/wide)" },
                        { "MIX knob", "Dry/wet blend" },
                        { "MODE (header)", "Character: 6 modes, console flavours" },
                        { "ISO (press S)", "Toggle isolate / audition selected band" },
                        { "RESET button", "Reset all bands to 0 dB" } } },
        { "FILTER TYPES", { { "Bell", "Boost/cut at center frequency" },
                            { "Lo / Hi Shelf", "Boost/cut below or above freq" },
                            { "Lo / Hi Cut", "Roll off low or high end" },
                            { "Notch / Band Pass", "Remove or isolate a frequency" } } },
        { "BAND LIST", { { "Tab", "Every shaped band as an editable row" },
                         { "Click a row", "Selects that band on the graph" },
                         { "Drag values", "dB / Q / SLOPE edit in place; type per row" } } },
    };

    return all;
}

juce::Rectangle<int> cardBounds (juce::Rectangle<int> editorBounds)
{
    const auto centre = editorBounds.getCentre();
    // Halves use integer division. An 800 x 600 editor centred at (400, 300) gives a card at (160,
    // -6), taller than the editor.
    return { centre.x - kWidth / 2, centre.y - kHeight / 2, kWidth, kHeight };
}

Placement layout (juce::Rectangle<int> editorBounds)
{
    const auto card = cardBounds (editorBounds).toFloat();
    // Content starts 28 px in from the card's left edge and 74 px below its top, under the title
    // and the separator.
    const auto x0 = card.getX() + 28.0f;
    auto y = card.getY() + 74.0f;
    Placement p;

    for (const auto& section : sections())
    {
        // Each section gets 10 px above its title, and the title takes 25.5 px before the first
        // row. Worked: the first title sits at card top + 84, its first row at + 109.5, and the
        // four BANDS rows end at + 187.5.
        y += 10.0f;
        p.titleRows.push_back ({ x0 + 11.0f, y, kContentWidth, kRowHeight });
        y += 25.5f;

        for (size_t i = 0; i < section.rows.size(); ++i)
        {
            // Gestures sit in a 142 px cell, drawn right-aligned; actions start 182 px from the
            // card's left edge in a 270 px cell.
            p.gestureCells.push_back ({ x0, y, 142.0f, kRowHeight });
            p.actionCells.push_back ({ card.getX() + 182.0f, y, 270.0f, kRowHeight });
            y += kRowHeight;
        }
    }

    // The footer sits at a fixed offset, not after the last row. With the four sections above, the
    // last row ends at card top + 586.5, just above the footer at + 592.
    p.footer = { card.getX(), card.getY() + 592.0f, (float) kWidth, 12.0f };
    return p;
}

juce::String letterSpaced (const juce::String& title)
{
    juce::String spaced;

    // Each character is followed by a space and the trailing space is trimmed. An empty title
    // gives an empty string.
    for (auto c : title)
        spaced << juce::String::charToString (c) << " ";

    return spaced.trimEnd();
}

void paint (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    // The whole editor is dimmed first, so the card is drawn over the dimming.
    g.setColour (juce::Colour (kDim));
    g.fillRect (editorBounds);
    paintContent (g, editorBounds, lookAndFeel);
}

// Passes CachedCardImage the same dim colour, cardBounds and paintContent that paint() uses.
Painter::Painter() noexcept : CachedCardImage (juce::Colour (kDim), cardBounds, paintContent) {}

void paintContent (juce::Graphics& g, juce::Rectangle<int> editorBounds, const WeaverLookAndFeel& lookAndFeel)
{
    const auto accent = lookAndFeel.accent;
    const auto card = cardBounds (editorBounds).toFloat();
    OverlayCards::paintOverlayCard (g, card, lookAndFeel);
    OverlayCards::paintOverlayTitle (g, { card.getX(), card.getY() + 24.0f, card.getWidth(), 34.0f }, "Quick Start", 17.0f);
    OverlayCards::paintOverlaySeparator (g, card.getX() + 240.0f, card.getY() + 68.0f, 210.0f, lookAndFeel);

    // Relies on layout() giving one title per section and one pair of cells per row, in table
    // order. The flat cell vectors are indexed by a row count that runs across all sections.
    const auto p = layout (editorBounds);
    const auto x0 = card.getX() + 28.0f;
    size_t row = 0;

    for (size_t s = 0; s < sections().size(); ++s)
    {
        const auto& section = sections()[s];
        const auto titleRow = p.titleRows[s];
        const auto y = titleRow.getY();

        // A small diamond marks each section.
        juce::Path diamond;
        // A diamond 4 px across, 3 px in from the content edge, centred vertically on the title
        // row.
        const auto cx = x0 + 3.0f, cy = y + kRowHeight / 2.0f;
        diamond.startNewSubPath (cx, cy - 2.0f);
        diamond.lineTo (cx + 2.0f, cy);
        diamond.lineTo (cx, cy + 2.0f);
        diamond.lineTo (cx - 2.0f, cy);
        diamond.closeSubPath();
        g.setGradientFill (juce::ColourGradient::vertical (accent.brighter (0.3f), cy - 2.0f, accent.darker (0.2f), cy + 2.0f));
        g.fillPath (diamond);

        const auto font = sectionFont();
        const auto title = letterSpaced (section.title);
        g.setFont (font);
        // A faint copy, one pixel lower, is drawn under the accent-coloured title.
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.drawText (title, titleRow.translated (0.0f, 1.0f), juce::Justification::centredLeft, false);
        g.setColour (accent.withAlpha (VelaPalette::accentLabelAlpha));
        g.drawText (title, titleRow, juce::Justification::centredLeft, false);

        // A fading rule runs on from the title when there is room for it.
        const auto ruleStart = titleRow.getX() + font.getStringWidthFloat (title) + 10.0f;
        const auto ruleEnd = x0 + kContentWidth;

        // The rule starts 10 px after the title text. It is skipped when 12 px or less remain to
        // the content edge.
        if (ruleEnd - ruleStart > 12.0f)
        {
            g.setGradientFill (juce::ColourGradient::horizontal (accent.withAlpha (0.22f), ruleStart,
                                                                 accent.withAlpha (0.0f), ruleEnd));
            // A 0.6 px line, 9.45 px down the 19.5 px row, near its middle.
            g.fillRect (juce::Rectangle<float> (ruleStart, y + 9.45f, ruleEnd - ruleStart, 0.6f));
        }

        g.setFont (rowFont());

        for (const auto& r : section.rows)
        {
            g.setColour (accent.withAlpha (0.88f));
            g.drawText (r.gesture, p.gestureCells[row], juce::Justification::centredRight, false);
            g.setColour (juce::Colour (kActionText).withAlpha (0.88f));
            g.drawText (r.action, p.actionCells[row], juce::Justification::centredLeft, false);
            // row runs across all sections, matching the flat vectors from layout().
            ++row;
        }
    }

    g.setFont (WeaverLookAndFeel::getValueFont (8.0f));
    g.setColour (juce::Colour (VelaPalette::infoTextDim));
    g.drawText ("Click anywhere to close", p.footer, juce::Justification::centred, false);
}
} // namespace QuickStartCard
