// The view switch: its flips, tooltips and stored style, and the glyph of the view it brings.

#include "tests/editor/EditorTestAccess.h"
#include "editor/EditorProperties.h"
#include "editor/panels/BandPanels.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

// The switch starts in its true state with the "band list" tooltip. Each click flips the state,
// reports the new state to the owner through viewStyleFlipped and swaps the tooltip, so two clicks
// report false and then true and bring the first tooltip back.
TEST (ViewStyleSwitch, EachFlipReportsTheNewStateAndRetitlesTheSwitch)
{
    struct Recorder : ViewStyleSwitch::Owner
    {
        // Keeps every report in arrival order, so the test can check both the values and how many
        // reports came.
        void viewStyleFlipped (bool consoleStrip) override { reported.push_back (consoleStrip); }
        std::vector<bool> reported;
    } owner;
    auto& reported = owner.reported;
    ViewStyleSwitch viewSwitch;
    viewSwitch.owner = &owner;

    EXPECT_EQ (viewSwitch.getName(), "viewStyle");
    EXPECT_TRUE (viewSwitch.getState());
    EXPECT_EQ (viewSwitch.getTooltip(), "Switch to the band list");

    viewSwitch.triggerClick();
    EditorTestKit::pumpMessages (20);
    EXPECT_FALSE (viewSwitch.getState());
    EXPECT_EQ (viewSwitch.getTooltip(), "Switch to the console strip");

    viewSwitch.triggerClick();
    EditorTestKit::pumpMessages (20);
    EXPECT_EQ (reported, (std::vector<bool> { false, true }));
    EXPECT_EQ (viewSwitch.getTooltip(), "Switch to the band list");

    // Set from outside (the stored style): no report.
    viewSwitch.setState (false);
    // setState changes the tooltip but sends no report, so the count stays at the two reports from
    // the clicks.
    EXPECT_EQ (reported.size(), 2u);
    EXPECT_EQ (viewSwitch.getTooltip(), "Switch to the console strip");
}

TEST (ViewStyleSwitch, GlyphShowsFadersWhileTheListShowsAndAListWhileTheStripShows)
{
    WeaverLookAndFeel lnf;
    ViewStyleSwitch viewSwitch;
    viewSwitch.setLookAndFeel (&lnf);
    // A transparent button colour means any lit pixel below comes from the glyph, not the
    // background.
    viewSwitch.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    viewSwitch.setSize (18, 18);

    // The glyph is drawn at eight times its size onto a 144 by 144 image, which is the 18 by 18
    // switch scaled by 8. Probe points in switch coordinates then land on separate pixels, e.g.
    // 5.5 becomes pixel 44. lit scales back the same way and counts alpha above 40 as drawn.
    constexpr float scale = 8.0f;
    const auto render = [&]
    {
        juce::Image image (juce::Image::ARGB, 144, 144, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        viewSwitch.paintButton (g, false, false);
        return image;
    };
    const auto lit = [] (const juce::Image& image, float x, float y)
    { return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)).getAlpha() > 40; };

    // Nothing but the (transparent) background without the look and feel pointer.
    const auto bare = render();
    // With only setLookAndFeel called, even the centre pixel stays dark, so the glyph depends on
    // the pointer set next.
    EXPECT_FALSE (lit (bare, 9.0f, 9.0f));

    viewSwitch.setLookAndFeelPointer (&lnf);
    viewSwitch.setState (false);
    // The false state draws the fader glyph.
    const auto faders = render();

    // Tracks at x 5.5, 9.1, 12.7 running from y 4.75 to 13.25; knobs 25, 62 and 42 % down them.
    for (const auto x : { 5.5f, 9.1f, 12.7f })
    {
        // Each track is lit just inside its ends (5.2 and 12.8) and dark one unit past them (4.2
        // and 13.8).
        EXPECT_TRUE (lit (faders, x, 5.2f)) << x;
        EXPECT_TRUE (lit (faders, x, 12.8f)) << x;
        EXPECT_FALSE (lit (faders, x, 4.2f)) << x;
        EXPECT_FALSE (lit (faders, x, 13.8f)) << x;
    }

    // A knob sits at 4.75 + 8.5 × fraction, e.g. 4.75 + 2.125 = 6.875 for the first. Probes 1.2
    // right of a track hit only a knob, so the second check shows the first fader has no knob at
    // the second's height.
    const float knobY[] = { 4.75f + 8.5f * 0.25f, 4.75f + 8.5f * 0.62f, 4.75f + 8.5f * 0.42f };
    EXPECT_TRUE (lit (faders, 5.5f + 1.2f, knobY[0]));
    EXPECT_FALSE (lit (faders, 5.5f + 1.2f, knobY[1]));
    EXPECT_TRUE (lit (faders, 9.1f + 1.2f, knobY[1]));
    EXPECT_TRUE (lit (faders, 12.7f + 1.2f, knobY[2]));

    viewSwitch.setState (true);
    const auto bullets = render();

    // Bullets at x 4.5..6.3, lines from x 7.7; rows at y 5.75, 8.85, 11.95.
    for (const auto y : { 5.75f, 8.85f, 11.95f })
    {
        // Each row has its bullet lit at 5.4 and its line lit at 10.0, with the gap 1.4 below the
        // line dark.
        EXPECT_TRUE (lit (bullets, 5.4f, y)) << y;
        EXPECT_TRUE (lit (bullets, 10.0f, y)) << y;
        EXPECT_FALSE (lit (bullets, 10.0f, y + 1.4f)) << y;
    }

    // Detaches the local look and feel from the switch before the test returns.
    viewSwitch.setLookAndFeel (nullptr);
}

namespace
{
class ViewSwitchInEditor : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The skip happens before the base SetUp, so nothing of the fixture is built without a
        // display.
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }
};
} // namespace

TEST_F (ViewSwitchInEditor, StoredStyleIsRestoredAndAFlipStoresIt)
{
    // The style is stored as false before the editor opens, so the switch's false state must come
    // from reading it.
    setProperty (StateProperties::bandViewStyle, false);
    openEditor();
    EXPECT_FALSE (EditorTestAccess (*editor).viewStyleSwitch().getState());
    EXPECT_EQ (EditorTestAccess (*editor).viewStyleSwitch().getTooltip(), "Switch to the console strip");

    EditorTestAccess (*editor).viewStyleSwitch().triggerClick();
    advance (30);
    EXPECT_TRUE (EditorTestAccess (*editor).isListMode());
    EXPECT_TRUE (EditorTestAccess (*editor).bandStrip().isVisible());
    // The flip is written into the processor's state tree as a property. The recorder counting no
    // values shows that no parameter was written for it.
    EXPECT_TRUE (EditorProperties::readBool (processor->apvts.state, StateProperties::bandViewStyle, false));
    EXPECT_EQ (EditorTestAccess (*editor).viewStyleSwitch().getTooltip(), "Switch to the band list");
    EXPECT_EQ (recorder.countValues(), 0);
}
