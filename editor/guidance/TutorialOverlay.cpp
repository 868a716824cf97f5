/*
 * A full-editor component that dims everything except one or two spotlit rectangles and shows a
 * card with the step's title, wrapped body text, progress dots and BACK, NEXT and SKIP buttons.
 * The owner supplies each step's target rectangles. The owner is told when a step is shown and
 * when the tour ends. Each step change goes through refresh(), which calls the owner's step hook
 * once per change before resized() reads the targets and places the card. Clicks outside the card,
 * Return and Space act as NEXT, and Escape ends the tour; runAfter keeps one delayed action.
 */
#include "editor/guidance/TutorialOverlay.h"

#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

#include <cmath>

namespace
{
// Card height used while no style is set; with a style, the height follows the text.
constexpr int kUnstyledCardHeight = 162;
constexpr int kCardChrome = 94;          // padding, title, gaps, buttons and hint around the text
constexpr float kBodyFontHeight = 12.5f;
constexpr juce::uint32 kBodyText = 0xffd2d2dc;
constexpr juce::uint32 kDotIdle = 0xff484850;

juce::Font bodyFont() { return WeaverLookAndFeel::getValueFont (kBodyFontHeight); }

// 1.3 times the font height, rounded up. The part above the font height becomes the line gap in
// layOutText.
int bodyLineHeight (const juce::Font& font) { return (int) std::ceil (1.3f * font.getHeight()); }

// A greedy word wrap: a word starts a new line only when adding it to a non-empty line would
// exceed the width. A single word wider than the box stays alone on its own line, and an empty
// text counts as one line.
int wrappedLineCount (const juce::String& text, const juce::Font& font, float width)
{
    int lines = 1;
    juce::String line;

    for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
    {
        const auto candidate = line.isEmpty() ? word : line + " " + word;

        if (font.getStringWidthFloat (candidate) > width && line.isNotEmpty())
        {
            ++lines;
            line = word;
        }
        else
        {
            line = candidate;
        }
    }

    return lines;
}

void styleButton (juce::TextButton& b)
{
    // Transparent in both states, so only the coloured button text shows on the card.
    b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    // The overlay keeps the keyboard: Return after a click on BACK must still mean NEXT.
    b.setWantsKeyboardFocus (false);
    b.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace

TutorialOverlay::TutorialOverlay (EditorClock& clock) : delayed (clock)
{
    // Wants focus so that Return, Space and Escape reach keyPressed.
    setWantsKeyboardFocus (true);

    for (auto* b : { &backButton, &nextButton, &skipButton })
    {
        styleButton (*b);
        addAndMakeVisible (*b);
    }

    backButton.onClick = [this] { previousStep(); };
    nextButton.onClick = [this] { nextStep(); };
    skipButton.onClick = [this] { endTour(); };
}

TutorialOverlay::~TutorialOverlay() = default;

// New steps restart at the first step. lastShownStep -1 makes the next refresh call the owner's
// hook, even for step 0.
void TutorialOverlay::setSteps (std::vector<Step> newSteps)
{
    steps = std::move (newSteps);
    currentStep = 0;
    lastShownStep = -1;
}

void TutorialOverlay::setStyle (const WeaverLookAndFeel* lookAndFeel)
{
    style = lookAndFeel;
}

// Resets the same counters as setSteps, so a tour restarted after ending begins at the first step
// and replays its hook.
void TutorialOverlay::startTour (juce::Rectangle<int> editorBounds)
{
    setBounds (editorBounds);
    currentStep = 0;
    lastShownStep = -1;
    setVisible (true);
    // toFront(true) also asks for keyboard focus, so the keys work at once.
    toFront (true);
    refresh();
}

void TutorialOverlay::refresh()
{
    if (style != nullptr)
    {
        // Button colours are set on each refresh once a style exists, so a style given after
        // construction still applies.
        nextButton.setColour (juce::TextButton::textColourOffId, style->accent);
        backButton.setColour (juce::TextButton::textColourOffId, style->accent.withAlpha (VelaPalette::accentLabelAlpha));
        skipButton.setColour (juce::TextButton::textColourOffId, juce::Colour (VelaPalette::infoText));
    }

    // The last step's button reads DONE, and nextStep then ends the tour. With 5 steps, index 4
    // gives 4 + 1 < 5 false, so the button reads DONE.
    nextButton.setButtonText (currentStep + 1 < getNumSteps() ? "NEXT" : "DONE");

    // The hook fires only on a real step change, not on every refresh of the same step.
    if (currentStep != lastShownStep)
    {
        lastShownStep = currentStep;

        // With no steps, only a repaint is done; the card layout is skipped.
        if (steps.empty())
        {
            repaint();
            return;
        }

        // May change the editor's layout (the band list steps), so targets are read after it.
        if (owner != nullptr)
            owner->tutorialStepShown (steps[(size_t) currentStep].onShow);
    }

    // The card is placed again on each refresh, so it follows a target the hook may have moved.
    resized();
    repaint();
}

void TutorialOverlay::endTour()
{
    // Hidden before the owner is told, so the owner's code already sees the overlay as not
    // visible.
    setVisible (false);

    if (owner != nullptr)
        owner->tutorialFinished();
}

void TutorialOverlay::nextStep()
{
    if (currentStep + 1 < getNumSteps())
    {
        ++currentStep;
        refresh();
    }
    else
    {
        endTour();
    }
}

void TutorialOverlay::previousStep()
{
    // BACK does nothing on the first step.
    if (currentStep > 0)
    {
        --currentStep;
        refresh();
    }
}

juce::Rectangle<int> TutorialOverlay::currentTarget() const
{
    // Returns an empty rectangle when there is nothing to point at. spotlight() then turns it into
    // a 16 x 16 box around the origin.
    if (steps.empty() || owner == nullptr)
        return {};

    return owner->tutorialTarget (steps[(size_t) currentStep].target);
}

juce::Rectangle<int> TutorialOverlay::spotlight() const
{
    return currentTarget().expanded (8);
}

juce::Rectangle<int> TutorialOverlay::secondarySpotlight() const
{
    // A step with no second target, or with a target that has no area, yields an empty rectangle,
    // which paint skips.
    if (steps.empty() || owner == nullptr || steps[(size_t) currentStep].secondaryTarget == TutorialSteps::Target::None)
        return {};

    const auto r = owner->tutorialTarget (steps[(size_t) currentStep].secondaryTarget);
    return r.getWidth() > 0 && r.getHeight() > 0 ? r.expanded (8) : juce::Rectangle<int>();
}

int TutorialOverlay::cardHeightFor (const juce::String& text, bool styled)
{
    if (! styled)
        return kUnstyledCardHeight;

    const auto font = bodyFont();
    // Worked: text that wraps to three lines at line height L gives a card 3 L + 94 high.
    return bodyLineHeight (font) * wrappedLineCount (text, font, (float) kTextWidth) + kCardChrome;
}

juce::GlyphArrangement TutorialOverlay::layOutText (const juce::String& text, juce::Point<float> topLeft)
{
    // Word-wrapped, not fitted: JUCE 7's fitted text squeezes a paragraph sideways onto fewer
    // lines than the card was sized for.
    const auto font = bodyFont();
    juce::GlyphArrangement glyphs;
    // The gap between lines is the line height minus the font height. Lines then fall at the same
    // pitch that cardHeightFor assumed.
    glyphs.addJustifiedText (font, text, topLeft.x, topLeft.y + font.getAscent(), (float) kTextWidth,
                             juce::Justification::left, (float) bodyLineHeight (font) - font.getHeight());
    return glyphs;
}

juce::Rectangle<int> TutorialOverlay::cardBoundsFor (juce::Rectangle<int> t, int overlayWidth,
                                                                          int overlayHeight, int h)
{
    // m is the card's left edge when it is centred on the target.
    const auto m = t.getX() + t.getWidth() / 2 - kCardWidth / 2;
    // When m is 11 or less, the card is pinned at x = 12. Otherwise m is capped so the card ends
    // at least 12 px from the right edge, with the cap itself no lower than 13.
    const auto x = m <= 11 ? 12 : juce::jmin (m, juce::jmax (13, overlayWidth - kCardWidth - 12));
    const auto below = t.getBottom() + 14;
    // The card goes 14 px below the target when it would then end more than 11 px above the
    // bottom. Otherwise it goes 14 px above the target, but never above y = 12. Worked: a target
    // ending at 500 in a 600 px overlay with h = 200 gives 714, which is not below 589, so y =
    // target top - 214.
    const auto y = below + h < overlayHeight - 11 ? below : juce::jmax (t.getY() - h - 14, 12);
    return { x, y, kCardWidth, h };
}

void TutorialOverlay::resized()
{
    if (steps.empty())
        return;

    const auto h = cardHeightFor (steps[(size_t) currentStep].text, style != nullptr);
    card = cardBoundsFor (currentTarget(), getWidth(), getHeight(), h);

    const auto x = card.getX(), y = card.getY();
    // Buttons are fixed offsets from the card. BACK and NEXT sit 44 px above its bottom and SKIP
    // near its top right, so a taller card moves only BACK and NEXT.
    backButton.setBounds (x + 12, y + h - 44, 58, 20);
    nextButton.setBounds (x + 310, y + h - 44, 58, 20);
    skipButton.setBounds (x + 324, y + 13, 44, 18);
}

void TutorialOverlay::paint (juce::Graphics& g)
{
    if (style == nullptr || steps.empty())
        return;

    const auto accent = style->accent;
    const auto spot = spotlight().toFloat();
    const auto spot2 = secondarySpotlight().toFloat();

    // The dimming with holes cut for the spotlights.
    juce::Path dim;
    dim.addRectangle (getLocalBounds().toFloat());
    dim.addRoundedRectangle (spot, 8.0f);

    if (! spot2.isEmpty())
        dim.addRoundedRectangle (spot2, 8.0f);

    // Even-odd filling makes each spotlight rectangle a hole in the dimming rectangle.
    dim.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black.withAlpha (0.72f));
    g.fillPath (dim);

    // Each spotlight gets a sharp outline and a wider, fainter halo 2.5 px further out.
    for (const auto& s : { spot, spot2 })
    {
        if (s.isEmpty())
            continue;

        g.setColour (accent.withAlpha (0.85f));
        g.drawRoundedRectangle (s, 8.0f, 1.4f);
        g.setColour (accent.withAlpha (0.25f));
        g.drawRoundedRectangle (s.expanded (2.5f), 10.0f, 3.0f);
    }

    const auto c = card.toFloat();
    const auto x = c.getX(), y = c.getY(), w = c.getWidth(), h = c.getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is the card shape shifted 2 px down, drawn before the card.
    g.fillRoundedRectangle (c.translated (0.0f, 2.0f), 7.0f);
    g.setColour (juce::Colour (VelaPalette::tutorialCard));
    g.fillRoundedRectangle (c, 7.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 7.0f, 1.0f);

    const auto& step = steps[(size_t) currentStep];
    g.setColour (accent);
    g.setFont (juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (13.0f));
    g.drawText (step.title, juce::Rectangle<float> (x + 14.0f, y + 12.0f, 302.0f, 22.0f),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (kBodyText));
    {
        juce::Graphics::ScopedSaveState clip (g);
        // Body text is clipped to the height the card reserved for it. Text that wraps further
        // than cardHeightFor counted is cut off rather than drawn over the dots and buttons.
        g.reduceClipRegion (card.getX() + 14, card.getY() + 40, kTextWidth, card.getHeight() - kCardChrome);
        layOutText (step.text, { x + 14.0f, y + 40.0f }).draw (g);
    }

    const auto numSteps = getNumSteps();
    const auto dotY = y + h - 34.0f;
    // Dots are 10 px apart and centred on the card. For 6 steps, the first dot sits 25 px left of
    // the card's centre.
    const auto firstX = x + w / 2.0f - 5.0f * (float) (numSteps - 1);

    for (int i = 0; i < numSteps; ++i)
    {
        g.setColour (i == currentStep ? accent : juce::Colour (kDotIdle).withAlpha (0.6f));
        g.fillEllipse (firstX + 10.0f * (float) i - 1.5f, dotY - 1.5f, 3.0f, 3.0f);
    }

    g.setColour (juce::Colour (VelaPalette::infoTextDim));
    g.setFont (WeaverLookAndFeel::getValueFont (8.5f));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("click anywhere to continue \xc2\xb7 ESC to exit")),
                juce::Rectangle<float> (x + 14.0f, y + h - 22.0f, (float) kTextWidth, 12.0f),
                juce::Justification::centred, false);
}

void TutorialOverlay::mouseDown (const juce::MouseEvent& e)
{
    // The card's own buttons take their clicks; the rest of the card is inert.
    if (card.contains (e.getPosition()))
        return;

    // Anywhere else, inside a spotlight included, a click counts as NEXT through the button, so on
    // the last step it ends the tour.
    nextButton.triggerClick();
}

bool TutorialOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Keys with a modifier are passed on, so shortcuts such as Ctrl+Z are not taken by the tour.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        nextButton.triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        endTour();
        return true;
    }

    return false;
}

void TutorialOverlay::runAfter (int ms, std::function<void()> action)
{
    // A new call replaces any stored action before the timer is started again.
    delayed.action = std::move (action);
    delayed.startTimer (ms);
}
