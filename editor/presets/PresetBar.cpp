/*
 * Splits the bar into four hit areas, previous, next, name and save, and turns presses in them
 * into Owner calls. The hover point drives the highlighted area and the brighter outline. paint
 * records the text and changed-dot state it drew, and the timer compares them with the manager's
 * current name and changed flag, repainting only on a difference. After a repaint the recorded
 * values match again and the timer goes quiet.
 */
#include "editor/presets/PresetBar.h"

#include "presets/PresetManager.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace
{
constexpr float kArrowWidth = 23.0f;
constexpr float kSaveWidth = 27.0f;
constexpr float kArrowW = 5.6f, kArrowH = 7.2f;
constexpr float kDotDiameter = 3.0f, kDotGap = 5.0f;

juce::Colour legend (bool lit) { return juce::Colour (lit ? VelaPalette::legendLit : VelaPalette::legend); }

juce::Path arrow (juce::Rectangle<float> area, bool pointsLeft)
{
    // Nudged towards the name so the pair reads as one control.
    const auto c = area.getCentre().translated (pointsLeft ? 1.0f : -1.0f, 0.0f);
    // The triangle is 5.6 px wide and 7.2 px tall, its tip on the side it points to.
    const float halfW = kArrowW * 0.5f, halfH = kArrowH * 0.5f;
    juce::Path p;
    if (pointsLeft)
        p.addTriangle (c.x - halfW, c.y, c.x + halfW, c.y - halfH, c.x + halfW, c.y + halfH);
    else
        p.addTriangle (c.x + halfW, c.y, c.x - halfW, c.y - halfH, c.x - halfW, c.y + halfH);
    return p;
}
} // namespace

PresetBar::PresetBar (EditorClock& clock, const PresetManager* m, Owner* o) : EditorClock::Timer (clock), manager (m), owner (o)
{
    startTimer (kRepaintMs);
}

void PresetBar::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // A bar too narrow for everything gives what it has to the arrows first.
    const float prev = juce::jmin (kArrowWidth, w);
    const float next = juce::jmin (kArrowWidth, w - prev);
    const float save = juce::jlimit (0.0f, kSaveWidth, w - 2.0f * kArrowWidth);
    const float menu = juce::jmax (0.0f, w - 2.0f * kArrowWidth - save);

    previousArea = { 0.0f, 0.0f, prev, h };
    nextArea = { prev, 0.0f, next, h };
    saveArea = { w - save, 0.0f, save, h };
    menuArea = { prev + next, 0.0f, menu, h };
}

PresetBar::Area PresetBar::areaAt (juce::Point<float> p) const noexcept
{
    // Each check uses its own rectangle, and an area of zero width takes no points.
    if (previousArea.contains (p)) return Area::Previous;
    if (nextArea.contains (p)) return Area::Next;
    if (saveArea.contains (p)) return Area::Save;
    if (menuArea.contains (p)) return Area::Menu;
    return Area::None;
}

PresetBar::Area PresetBar::hoveredArea() const noexcept
{
    return hoverPoint ? areaAt (*hoverPoint) : Area::None;
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    // Without an owner or a manager, presses do nothing.
    if (owner == nullptr || manager == nullptr)
        return;

    switch (areaAt (e.position))
    {
        case Area::Previous: owner->stepPreset (-1); break;
        case Area::Next:     owner->stepPreset (1); break;
        case Area::Save:     owner->showSaveCard(); break;
        case Area::Menu:     owner->showPresetMenu(); break;
        case Area::None:     break;
    }
}

void PresetBar::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the area under the mouse changes, or on the first move after none was
    // stored. The old point is compared before it is replaced.
    if (! hoverPoint || areaAt (*hoverPoint) != areaAt (e.position))
        repaint();
    hoverPoint = e.position;
}

void PresetBar::mouseEnter (const juce::MouseEvent& e)
{
    // Entering and leaving both repaint, because the outline brightens while the mouse is over the
    // bar.
    hoverPoint = e.position;
    repaint();
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    hoverPoint.reset();
    repaint();
}

void PresetBar::timerCallback()
{
    // Compared with what the last paint recorded, so a change is drawn within one 500 ms tick.
    const bool dot = manager != nullptr && manager->hasChangedSinceSnapshot();
    if (dot != dotShown || getShownText() != shownText)
        repaint();
}

juce::String PresetBar::getShownText() const
{
    // An empty name shows "Presets".
    return manager != nullptr && manager->currentName.isNotEmpty() ? manager->currentName : juce::String ("Presets");
}

void PresetBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto body = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    const auto hovered = hoveredArea();

    g.setColour (juce::Colour (VelaPalette::toggleWell));
    g.fillRoundedRectangle (body, 6.0f);

    if (hovered != Area::None)
    {
        // Whichever area is hovered lends its rectangle, with the name area as the last choice.
        const auto area = hovered == Area::Previous ? previousArea
                        : hovered == Area::Next     ? nextArea
                        : hovered == Area::Save     ? saveArea
                                                    : menuArea;
        g.setColour (juce::Colour (VelaPalette::presetBarHover));
        // The 1.5 px inset keeps the highlight inside the outline.
        g.fillRoundedRectangle (area.getX() + 1.5f, area.getY() + 1.5f, juce::jmax (0.0f, area.getWidth() - 3.0f),
                                juce::jmax (0.0f, area.getHeight() - 3.0f), 4.5f);
    }

    g.setColour (juce::Colours::white.withAlpha (hoverPoint ? 0.16f : 0.09f));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);

    // Dividers are drawn only when the bar is taller than 9 px, so h - 9 stays positive; they sit
    // after the next arrow and before save.
    if (h > 9.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.fillRect (nextArea.getRight(), 4.5f, 1.0f, h - 9.0f);
        g.fillRect (saveArea.getX(), 4.5f, 1.0f, h - 9.0f);
    }

    g.setColour (legend (hovered == Area::Previous));
    g.fillPath (arrow (previousArea, true));
    g.setColour (legend (hovered == Area::Next));
    g.fillPath (arrow (nextArea, false));

    // Name, and the dot right of it while the sound has moved away from the preset.
    const auto font = WeaverLookAndFeel::velaLabelFont();
    const auto text = getShownText();
    // Recorded for timerCallback's comparison.
    shownText = text;
    const auto textArea = menuArea.reduced (6.0f, 0.0f);
    const auto menuColour = legend (hovered == Area::Menu);
    g.setFont (font);
    g.setColour (menuColour);
    // A name too wide for the area ends in an ellipsis.
    g.drawText (text, textArea, juce::Justification::centred, true);

    dotShown = manager != nullptr && manager->hasChangedSinceSnapshot();
    if (dotShown)
    {
        // The dot sits 5 px right of the centred text's right end and is kept inside the name
        // area: centre 100 with text 40 px wide puts it at 125.
        const float textWidth = juce::jmin (font.getStringWidthFloat (text), textArea.getWidth());
        const float x = juce::jmin (textArea.getCentreX() + textWidth * 0.5f + kDotGap, menuArea.getRight() - kDotDiameter);
        dotBounds = { x, menuArea.getCentreY() - kDotDiameter * 0.5f, kDotDiameter, kDotDiameter };
        g.fillEllipse (dotBounds);
    }

    // A disk: a rounded square with the shutter bar across its top.
    const auto disk = juce::Rectangle<float> (9.0f, 9.0f).withCentre (saveArea.getCentre());
    g.setColour (legend (hovered == Area::Save));
    g.drawRoundedRectangle (disk, 1.5f, 1.0f);
    g.fillRect (disk.getX() + 2.2f, disk.getY() + 0.6f, 4.6f, 2.4f);
}
