// The radial filter-type menu on its own: which wedge a point chooses, where its labels land,
// and that it reports its dismissal exactly once however it closes.

#include "editor/graph/RadialFilterMenu.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"
#include "tests/editor/EditorTestKit.h"

#include <cmath>

using namespace EditorTestKit;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

// A point at a distance from the centre, at an angle measured clockwise from 12 o'clock.
juce::Point<float> polar (float radius, float degreesClockwise)
{
    const auto a = degreesClockwise * kPi / 180.0f;
    return { radius * std::sin (a), -radius * std::cos (a) };
}

struct MenuRig : RadialFilterMenu::Owner
{
    MenuRig (int currentType = 0) : menu (currentType, "440 Hz", lookAndFeel, this) {}

    void filterTypeChosen (int t) override { chosen.push_back (t); }
    void filterMenuDismissed() override { ++dismissals; }

    void pressAt (juce::Point<float> offset)
    {
        const auto p = menu.getLocalBounds().toFloat().getCentre() + offset;
        menu.mouseDown (Mouse::event (menu, p, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    WeaverLookAndFeel lookAndFeel;
    std::vector<int> chosen;
    int dismissals = 0;
    RadialFilterMenu menu;
};
} // namespace

TEST (RadialFilterMenu, TheHitRingAndTheTwelveOClockBoundary)
{
    const struct
    {
        float radius, degrees;
        int item;
    } cases[] = {
        { 31.0f, 0.0f, -1 },      // the middle disc chooses nothing
        { 32.0f, 0.5f, 0 },       // the ring starts at 32
        { 78.0f, 0.5f, 0 },       // and hits up to 78, past the drawn 72
        { 79.0f, 0.5f, -1 },
        { 50.0f, 0.5f, 0 },       // just right of 12 o'clock: Bell
        { 50.0f, 359.5f, 7 },     // just left of it: All Pass
        { 50.0f, 44.5f, 0 },
        { 50.0f, 45.5f, 1 },
        { 50.0f, 90.5f, 2 },
        { 50.0f, 180.5f, 4 },
        { 50.0f, 270.5f, 6 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RadialFilterMenu::itemAt (polar (c.radius, c.degrees)), c.item) << c.radius << " px at " << c.degrees;
}

TEST (RadialFilterMenu, LabelsStayInsideTheMenu)
{
    const auto size = (float) RadialFilterMenu::kSize;

    for (int k = 0; k < RadialFilterMenu::kNumItems; ++k)
    {
        // The hovered size is the larger one; the text runs from the box's left edge when the
        // wedge is on the right, and ends at its right edge when on the left.
        const auto font = juce::Font (WeaverLookAndFeel::getUiMediumTypeface()).withHeight (11.5f);
        const auto width = font.getStringWidthFloat (WeaverEngine::getFilterTypeName (k));
        const auto box = RadialFilterMenu::labelBox (k, size, size);
        const auto onRight = std::sin (((float) k + 0.5f) * kPi / 4.0f) > 0.35f;
        const auto onLeft = std::sin (((float) k + 0.5f) * kPi / 4.0f) < -0.35f;
        const auto left = onRight ? box.getX() : onLeft ? box.getRight() - width : box.getCentreX() - width / 2;

        EXPECT_GE (left, 0.0f) << WeaverEngine::getFilterTypeName (k);
        EXPECT_LE (left + width, size) << WeaverEngine::getFilterTypeName (k);
        EXPECT_GE (box.getY(), 0.0f);
        EXPECT_LE (box.getBottom(), size);
    }
}

TEST (RadialFilterMenu, ClosesExactlyOnceHoweverItCloses)
{
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);

    const struct
    {
        const char* how;
        std::function<void (MenuRig&)> close;
        std::vector<int> chosen;
    } cases[] = {
        { "a click on a wedge", [] (MenuRig& r) { r.pressAt (polar (53.0f, 4 * 45.0f + 20.0f)); }, { 4 } },
        { "a click in the middle", [] (MenuRig& r) { r.pressAt ({ 3.0f, 3.0f }); }, {} },
        { "a click outside the ring", [] (MenuRig& r) { r.pressAt ({ 100.0f, 100.0f }); }, {} },
        { "Escape", [escape] (MenuRig& r) { EXPECT_TRUE (r.menu.keyPressed (escape)); }, {} },
        { "losing focus", [] (MenuRig& r) { r.menu.focusLost (juce::Component::focusChangedByMouseClick); }, {} },
    };

    for (const auto& c : cases)
    {
        MenuRig rig;
        c.close (rig);
        // What follows a close in practice: the focus goes, further keys and clicks arrive.
        rig.menu.focusLost (juce::Component::focusChangedDirectly);
        rig.menu.keyPressed (escape);

        EXPECT_EQ (rig.dismissals, 1) << c.how;
        EXPECT_EQ (rig.chosen, c.chosen) << c.how;
        EXPECT_FALSE (rig.menu.isVisible()) << c.how;
    }

    // Escape with a modifier and other keys leave it open.
    MenuRig rig;
    rig.menu.setVisible (true);
    EXPECT_FALSE (rig.menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (rig.menu.keyPressed (juce::KeyPress ('b')));
    EXPECT_EQ (rig.dismissals, 0);
}

TEST (RadialFilterMenu, TheCurrentTypeStaysAtFullStrengthWhileAnotherIsHovered)
{
    MenuRig rig (3);
    const auto centre = rig.menu.getLocalBounds().toFloat().getCentre();
    const auto hoverAt = centre + polar (53.0f, 5 * 45.0f + 22.5f);
    rig.menu.mouseMove (Mouse::event (rig.menu, hoverAt, hoverAt, {}));
    ASSERT_EQ (rig.menu.getHoveredItem(), 5);

    juce::Image image (juce::Image::ARGB, RadialFilterMenu::kSize, RadialFilterMenu::kSize, true);
    {
        juce::Graphics g (image);
        rig.menu.paintEntireComponent (g, false);
    }

    // The brightest pixel of each wedge's glyph, from the accent's alpha over the dark backdrop.
    const auto brightest = [&] (int k)
    {
        const auto glyph = centre + polar (53.0f, ((float) k + 0.5f) * 45.0f);
        auto best = 0.0f;

        for (int y = (int) glyph.y - 6; y <= (int) glyph.y + 6; ++y)
            for (int x = (int) glyph.x - 9; x <= (int) glyph.x + 9; ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());

        return best;
    };

    EXPECT_GT (brightest (3), brightest (5)) << "the current type outshines the hovered one";
    EXPECT_GT (brightest (5), brightest (4)) << "the hovered one outshines the rest";
}
