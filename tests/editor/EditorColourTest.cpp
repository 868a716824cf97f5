// What the window shows at known points matches the palette, drawn by OpenGL and in software.

#include "tests/editor/EditorTestAccess.h"
#include "style/VelaPalette.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class EditorColours : public EditorFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";

        EditorFixture::SetUp();
    }

    // Waits until the window shows the header (OpenGL frames arrive on their own thread).
    XWindowGrab::Pixels grabPainted()
    {
        XWindowGrab::Pixels p;
        pumpUntil ([&]
        {
            p = grabWindow();
            return p.width > 0 && coloursClose (pixel (p, 56, 30), juce::Colour (VelaPalette::shade1), 2);
        }, 5000);
        return p;
    }

    static juce::Colour rowAverage (const XWindowGrab::Pixels& p, int y, int x0, int x1)
    {
        int r = 0, g = 0, b = 0;

        for (int x = x0; x < x1; ++x)
        {
            const auto c = pixel (p, x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }

        const auto n = x1 - x0;
        return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
    }
};
} // namespace

TEST_P (EditorColours, HeaderSeamsAndPanelOutlinesMatchThePalette)
{
    const auto openGL = GetParam();
    ScopedEnv env ("WRENEQ_NO_GL", openGL ? nullptr : "1");
    openEditor();
    ASSERT_EQ (EditorTestAccess (*editor).isUsingOpenGL(), openGL);

    const auto p = grabPainted();
    ASSERT_EQ (p.width, 1280);
    ASSERT_EQ (p.height, 720);

    const juce::Colour shade1 (VelaPalette::shade1), seam (VelaPalette::seam);

    for (const auto& [x, y] : { std::pair { 56, 30 }, std::pair { 1225, 45 }, std::pair { 700, 48 } })
        EXPECT_TRUE (coloursClose (pixel (p, x, y), shade1, 1)) << "header at " << x << "," << y;

    for (const auto x : { 47, 48, 1231, 1232 })
        for (const auto y : { 10, 300, 700 })
            EXPECT_TRUE (coloursClose (pixel (p, x, y), seam, 1)) << "seam at " << x << "," << y;

    // The program panel's top outline: white at 9 % over the faceplate (averaged along the row,
    // so the faceplate's grain does not count), and its faint 1.8 % fill inside.
    const auto faceplate = rowAverage (p, 506, 120, 300);
    const auto outline = rowAverage (p, 509, 120, 300);
    const auto inside = rowAverage (p, 530, 120, 300);
    EXPECT_TRUE (coloursClose (outline, faceplate.interpolatedWith (juce::Colours::white, 0.09f), 3));
    EXPECT_TRUE (coloursClose (inside, faceplate.interpolatedWith (juce::Colours::white, 0.018f), 2));
}

INSTANTIATE_TEST_SUITE_P (BothPaths, EditorColours, ::testing::Values (true, false),
                          [] (const auto& info) { return info.param ? "OpenGL" : "Software"; });
