/*
 * Sets the look's default JUCE colours and implements its fonts, text fields, combo boxes, labels
 * and tooltips. Every font and the plate map come through
 * SharedResourcePointer<VelaStyleResources>, so they work with or without a look and feel alive.
 * fontFrom falls back to JUCE's default font when a typeface is null. The painters draw in
 * component-local coordinates from the width and height JUCE passes, stacking fills, shades and
 * outlines so later layers sit on top. Text fields take their grain from GrainRandom seeded per
 * field, so the texture holds still between repaints.
 */
#include "style/WeaverLookAndFeel.h"

#include "style/GrainRandom.h"

namespace
{
juce::Font fontFrom (const juce::Typeface::Ptr& typeface, float height)
{
    // A default font keeps text visible should the embedded data ever fail to load.
    return (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withHeight (height);
}
} // namespace

// These colours feed JUCE's own drawing through findColour; popup menu text and headers take the
// accent, and highlighted items a brighter accent.
WeaverLookAndFeel::WeaverLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, text);
    // Slider text boxes get no visible outline.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, text);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (VelaPalette::menuBackground));
    setColour (juce::PopupMenu::textColourId, accent);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (VelaPalette::menuHighlightBackground));
    setColour (juce::PopupMenu::highlightedTextColourId, accent.brighter (0.4f));
    setColour (juce::PopupMenu::headerTextColourId, accent);
}

WeaverLookAndFeel::~WeaverLookAndFeel() = default;

//==============================================================================
// While a look and feel is alive these share its set; without one (a painter used alone) a
// set is made for the call and the returned objects keep what they need alive.
juce::Typeface::Ptr WeaverLookAndFeel::getUiRegularTypeface() { return juce::SharedResourcePointer<VelaStyleResources>()->regular; }
juce::Typeface::Ptr WeaverLookAndFeel::getUiMediumTypeface() { return juce::SharedResourcePointer<VelaStyleResources>()->medium; }
juce::Typeface::Ptr WeaverLookAndFeel::getUiSemiBoldTypeface() { return juce::SharedResourcePointer<VelaStyleResources>()->semiBold; }

// Value text uses the Regular weight and every other text Medium; velaLabelFont adds 0.08 extra
// kerning to the 10.5 px knob legend.
juce::Font WeaverLookAndFeel::getValueFont (float height) { return fontFrom (getUiRegularTypeface(), height); }
juce::Font WeaverLookAndFeel::getCustomLabelFont (float height) { return fontFrom (getUiMediumTypeface(), height); }
juce::Font WeaverLookAndFeel::velaLabelFont() { return getCustomLabelFont (10.5f).withExtraKerningFactor (0.08f); }
juce::Font WeaverLookAndFeel::getTooltipFont() { return getCustomLabelFont (11.0f); }
juce::Font WeaverLookAndFeel::getSectionHeaderFont() { return getCustomLabelFont (12.0f); }

juce::Image WeaverLookAndFeel::velaPlateMap()
{
    // juce::Image is a reference-counted handle, so the returned image shares the map's pixels and
    // stays valid after the temporary pointer is gone.
    return juce::SharedResourcePointer<VelaStyleResources>()->plateMap;
}

//==============================================================================
void WeaverLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::fieldTop), 0.0f,
                                                       juce::Colour (VelaPalette::fieldBottom), (float) height));
    g.fillRoundedRectangle (bounds, 3.0f);

    // The top shade is 5 px deep, or the field's height when that is less, so it never runs past
    // the bottom.
    const float shadeHeight = juce::jmin (5.0f, (float) height);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.3f), 0.0f,
                                                       juce::Colours::transparentBlack, shadeHeight));
    g.fillRoundedRectangle (bounds.withHeight (shadeHeight), 3.0f);

    // Seeded by the field itself: each field has its own grain, and it holds still between repaints.
    GrainRandom random ((std::uint64_t) reinterpret_cast<std::uintptr_t> (&editor));
    for (int i = 0; i < 30; ++i)
    {
        // nextFloat is in [0, 1), so floor of it times the width lands on 0..width-1: width 120
        // and a draw of 0.5 give x = 60. Each dot takes three draws in a fixed order (x, y,
        // alpha), which keeps the sequence stable.
        const float x = std::floor (random.nextFloat() * (float) width);
        const float y = std::floor (random.nextFloat() * (float) height);
        // The alpha stays below 0.012, a barely visible speck.
        g.setColour (white.withAlpha (random.nextFloat() * 0.012f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }
}

void WeaverLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    // hasKeyboardFocus(true) also counts a focused child. Read-only fields keep the plain outline
    // even when focused.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        // Two rings: a faint, wide halo 1 px in, then a sharper accent ring 2 px in.
        g.setColour (accent.withAlpha (0.08f));
        g.drawRoundedRectangle (bounds.reduced (1.0f), 4.0f, 2.0f);
        g.setColour (accent.withAlpha (0.5f));
        g.drawRoundedRectangle (bounds.reduced (2.0f), 3.0f, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (VelaPalette::fieldOutline));
        // Inset by 0.4 px so the 0.8 px stroke lies wholly inside the bounds.
        g.drawRoundedRectangle (bounds.reduced (0.4f), 3.0f, 0.8f);
    }
    // A 1 px highlight along the top inner edge, 3 px in from each side; jmax keeps the width at
    // zero for fields narrower than 6 px.
    g.setColour (white.withAlpha (0.04f));
    g.fillRect (3.0f, 1.0f, juce::jmax (0.0f, (float) width - 6.0f), 1.0f);
}

//==============================================================================
void WeaverLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                      int, int, int, int, juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (VelaPalette::comboTop), 0.0f,
                                                       juce::Colour (VelaPalette::comboBottom), (float) height));
    g.fillRoundedRectangle (bounds, 3.5f);

    // A dark line just under the top and a faint light line near the bottom, both 3 px in from the
    // sides, bevel the well.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (bounds.reduced (3.0f, 0.0f).withTrimmedTop (1.0f).withHeight (1.2f));
    g.setColour (white.withAlpha (0.05f));
    g.fillRect (bounds.reduced (3.0f, 0.0f).withY (bounds.getBottom() - 1.8f).withHeight (0.8f));

    // isMouseOver(true) counts children, so pointing at the box's text label also lights the rim
    // and chevron.
    const bool active = isButtonDown || box.isMouseOver (true);
    if (active)
    {
        juce::ColourGradient rim (accent, 0.0f, 0.0f, accent, (float) width, 0.0f, false);
        rim.addColour (0.35, accent);
        rim.addColour (0.7, accent);
        g.setGradientFill (rim);
        g.drawRoundedRectangle (bounds.reduced (0.5f), 3.5f, 1.0f);
    }

    // The chevron is centred 12 px from the right edge, 7 px wide and 3.6 px tall. A wider dark
    // stroke goes under a thinner accent one, so it reads as engraved.
    const float cx = (float) width - 12.0f;
    const float cy = (float) height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 1.8f);
    chevron.lineTo (cx, cy + 1.8f);
    chevron.lineTo (cx + 3.5f, cy - 1.8f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The chevron is brighter while the box is pressed or hovered, 0.95 against 0.65 alpha.
    g.setColour (active ? accent.withAlpha (0.95f) : accent.withAlpha (0.65f));
    g.strokePath (chevron, juce::PathStrokeType (0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font WeaverLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getCustomLabelFont (12.0f); }

void WeaverLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves a height-by-height square on the right for the chevron: a 120 x 24 box
    // gives a label from x = 6 that is 90 px wide, so it ends at 96, before the chevron at 108.
    label.setBounds (6, 1, box.getWidth() - box.getHeight() - 6, box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}

//==============================================================================
void WeaverLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While editing, the label's own editor shows the text, so nothing is painted here.
    if (label.isBeingEdited())
        return;

    const auto& id = label.getComponentID();
    // Component IDs pick the knob legend styles: knobTitle is forced to upper case in the kerned
    // 10.5 px font, and knobValue keeps its text in 12.5 px Medium, lit.
    if (id == "knobTitle")
    {
        g.setFont (velaLabelFont());
        g.setColour (juce::Colour (VelaPalette::legend));
        g.drawText (label.getText().toUpperCase(), label.getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    if (id == "knobValue")
    {
        g.setFont (getCustomLabelFont (12.5f));
        g.setColour (juce::Colour (VelaPalette::legendLit));
        g.drawText (label.getText(), label.getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // Other labels follow their own font, border and justification. The line count is how many
    // font heights fit in the area, at least one: a 40 px area with a 12 px font allows 3 lines.
    const auto font = label.getFont();
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

//==============================================================================
juce::Rectangle<int> WeaverLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto font = getTooltipFont();
    // The width is the text plus 24 px of padding, capped at 344 px; the height is the font height
    // plus 14.
    const int width = juce::jmin ((int) std::ceil (font.getStringWidthFloat (tipText)) + 24, 344);
    const int height = (int) std::ceil (font.getHeight()) + 14;

    // Below and right of the pointer, pushed back inside the parent when it would overhang.
    const auto place = [] (int wanted, int start, int end, int size)
    { return wanted >= start ? juce::jmax (start, juce::jmin (wanted, end - size)) : start; };

    // place keeps the box within [start, end - size]: with a parent spanning 0..800, a width of
    // 200 and the pointer at x = 700, the wanted 714 is clamped to 600. A wanted position before
    // start, or a box larger than the parent, is pinned to start.
    return { place (screenPos.x + 14, parentArea.getX(), parentArea.getRight(), width),
             place (screenPos.y + 18, parentArea.getY(), parentArea.getBottom(), height),
             width, height };
}

void WeaverLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& tipText, int width, int height)
{
    // The body stops 1.5 px short of the bottom, so the shadow copy shifted down 1.5 px shows as a
    // dark lip under it.
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height - 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (body.translated (0.0f, 1.5f), 5.0f);
    g.setColour (juce::Colour (VelaPalette::tooltipBody));
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (accent.withAlpha (0.35f));
    g.drawRoundedRectangle (body.reduced (0.4f), 5.0f, 0.8f);

    g.setColour (accent.withAlpha (0.9f));
    g.setFont (getTooltipFont());
    // The text starts 12 px in and is centred vertically, with an ellipsis when it does not fit
    // the body.
    g.drawText (tipText, body.withTrimmedLeft (12.0f), juce::Justification::centredLeft, true);
}
