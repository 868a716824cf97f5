// Palette derivations, typefaces, fonts and the sizes the look and feel reports to JUCE.

#include "tests/editor/LookAndFeelTestSupport.h"

#include <memory>
#include <vector>

using paintprobe::channelDistance;

TEST_F (PaintTest, DerivedPaletteColoursFollowTheAccent)
{
    const auto accent = juce::Colour (0xff64b9f5);
    EXPECT_EQ (lookAndFeel.accent, accent);

    // 72 % of the way from the accent to white, channel by channel.
    const auto pale = lookAndFeel.accentPale;
    // Red worked through: 0x64 is 100, so 100 + 0.72 × 155 = 211.6, and the tolerance of 1 accepts
    // rounding either way.
    EXPECT_NEAR (pale.getRed(), 0x64 + 0.72 * (255 - 0x64), 1.0);
    EXPECT_NEAR (pale.getGreen(), 0xb9 + 0.72 * (255 - 0xb9), 1.0);
    EXPECT_NEAR (pale.getBlue(), 0xf5 + 0.72 * (255 - 0xf5), 1.0);
    EXPECT_EQ (pale.getAlpha(), 255);

    // The soft and half shades keep the accent's RGB and differ only in alpha; withAlpha (1.0f)
    // sets the alpha to opaque before comparing.
    EXPECT_EQ (lookAndFeel.accentSoft.withAlpha (1.0f), accent);
    EXPECT_NEAR (lookAndFeel.accentSoft.getFloatAlpha(), 0.094f, 0.003f);
    EXPECT_NEAR (lookAndFeel.accentHalf.getFloatAlpha(), 0.667f, 0.003f);
    EXPECT_EQ (WeaverLookAndFeel::kWrenHotPink, juce::Colour (0xffff2d95));
}

TEST_F (PaintTest, ColourIdsAreSetAtConstruction)
{
    const auto accent = lookAndFeel.accent;
    const struct
    {
        int id;
        juce::Colour expected;
    } cases[] = {
        { juce::Slider::textBoxTextColourId, juce::Colour (0xffe0e0e0) },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Label::textColourId, juce::Colour (0xffe0e0e0) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xff151517) },
        { juce::PopupMenu::textColourId, accent },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff2a2a2e) },
        { juce::PopupMenu::highlightedTextColourId, accent.brighter (0.4f) },
        { juce::PopupMenu::headerTextColourId, accent },
    };
    // Each id is checked on its own so that a failure prints the id in hex.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id), c.expected) << "colour id 0x" << juce::String::toHexString (c.id);
}

TEST_F (PaintTest, TypefacesAreTheThreeEmbeddedArchivoWeightsCreatedOnce)
{
    const struct
    {
        juce::Typeface::Ptr (*getter)();
        const char* style;
    } faces[] = {
        { &WeaverLookAndFeel::getUiRegularTypeface, "Regular" },
        { &WeaverLookAndFeel::getUiMediumTypeface, "Medium" },
        { &WeaverLookAndFeel::getUiSemiBoldTypeface, "SemiBold" },
    };
    for (const auto& face : faces)
    {
        // Calling the getter a second time must give the same object, so each weight is built once
        // and then reused rather than built again on every call.
        const auto typeface = face.getter();
        ASSERT_NE (typeface, nullptr) << face.style;
        EXPECT_EQ (typeface.get(), face.getter().get()) << face.style << " is created again on a later call";
        EXPECT_EQ (typeface->getName(), "Archivo");
        EXPECT_EQ (typeface->getStyle(), face.style);
    }
}

// The typefaces and the plate map are shared by the look and feels alive and let go with the
// last one. Held by a process-wide static or JUCE's image cache, they would outlive JUCE's
// shutdown: leak reports for their glyphs and a timer still running, in a Debug build.
TEST (StyleResources, SharedByLiveLookAndFeelsAndReleasedWithTheLast)
{
    // The initialiser is local, not the PaintTest fixture, because that fixture would hold its own
    // look and feel and keep the shared resources alive past the inner block.
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::vector<juce::Typeface::Ptr> faces;
    juce::Image plateMap;
    {
        auto first = std::make_unique<WeaverLookAndFeel>();
        const WeaverLookAndFeel second;
        faces = { WeaverLookAndFeel::getUiRegularTypeface(), WeaverLookAndFeel::getUiMediumTypeface(),
                  WeaverLookAndFeel::getUiSemiBoldTypeface() };
        plateMap = WeaverLookAndFeel::velaPlateMap();
        ASSERT_TRUE (plateMap.isValid());

        // With two look and feels alive, destroying one must neither release nor rebuild the
        // shared resources, since the other still holds them.
        first.reset();
        EXPECT_EQ (WeaverLookAndFeel::getUiRegularTypeface().get(), faces[0].get()) << "made again while one is alive";
        EXPECT_EQ (WeaverLookAndFeel::velaPlateMap(), plateMap);
    }
    // Both look and feels are gone here, so a count of 1 means this vector is the only holder left
    // for each typeface.
    for (const auto& face : faces)
    {
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getReferenceCount(), 1) << face->getStyle() << " is still held elsewhere";
    }
    EXPECT_EQ (plateMap.getReferenceCount(), 1) << "the plate map is still held elsewhere";
}

TEST_F (PaintTest, FontsUseTheirWeightHeightAndKerning)
{
    const struct
    {
        juce::Font font;
        juce::Typeface::Ptr typeface;
        float height, kerning;
    } cases[] = {
        { WeaverLookAndFeel::getValueFont (9.5f), WeaverLookAndFeel::getUiRegularTypeface(), 9.5f, 0.0f },
        { WeaverLookAndFeel::getCustomLabelFont (12.5f), WeaverLookAndFeel::getUiMediumTypeface(), 12.5f, 0.0f },
        { WeaverLookAndFeel::velaLabelFont(), WeaverLookAndFeel::getUiMediumTypeface(), 10.5f, 0.08f },
        { lookAndFeel.getPopupMenuFont(), WeaverLookAndFeel::getUiRegularTypeface(), 14.0f, 0.0f },
        { WeaverLookAndFeel::getTooltipFont(), WeaverLookAndFeel::getUiMediumTypeface(), 11.0f, 0.0f },
        { WeaverLookAndFeel::getSectionHeaderFont(), WeaverLookAndFeel::getUiMediumTypeface(), 12.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Several cases share a typeface, so the expected height is printed to tell a failing case
        // apart.
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface.get()) << c.height;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        // Only velaLabelFont carries extra kerning, 0.08; all the others expect none.
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning);
    }
    juce::ComboBox box;
    // The combo box font is expected to be Medium at 12 for a default, unsized box.
    EXPECT_EQ (lookAndFeel.getComboBoxFont (box).getTypefacePtr().get(), WeaverLookAndFeel::getUiMediumTypeface().get());
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
}

TEST_F (PaintTest, PopupMenuItemSizes)
{
    int w = 0, h = 0;
    // A separator (second argument true) is expected at a fixed 50 × 9, not at the standard height
    // of 20 that is passed.
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 20, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 9);

    const auto menuFont = WeaverLookAndFeel::getValueFont (14.0f);
    // Ordinary items are the text's width rounded up plus 52, at a fixed height of 28; the empty
    // string leaves only the padding, so a width of 52.
    for (const juce::String text : { "Bell", "High Shelf", "" })
    {
        lookAndFeel.getIdealPopupMenuItemSize (text, false, 20, w, h);
        EXPECT_EQ (w, (int) std::ceil (menuFont.getStringWidthFloat (text)) + 52) << text;
        EXPECT_EQ (h, 28) << text;
    }
}

TEST_F (PaintTest, TooltipBoundsFollowThePointerAndStayInsideTheParent)
{
    const auto font = WeaverLookAndFeel::getTooltipFont();
    // The tooltip font is 11 high, so the expected height is ceil (11) + 14 = 25, and the width is
    // the text's width rounded up plus 24.
    const int height = (int) std::ceil (font.getHeight()) + 14;
    const juce::String shortTip ("Switches the whole EQ on or off");
    const int shortWidth = (int) std::ceil (font.getStringWidthFloat (shortTip)) + 24;

    juce::String longTip;
    // The text grows until it is wider than 400 px, so the width cap of 344 must apply.
    while (font.getStringWidthFloat (longTip) < 400.0f)
        longTip << "wide ";

    // The parent spans x 100 to 1380 and y 50 to 770; the tooltip sits 14 right of and 18 below
    // the pointer, then is moved back inside the parent.
    const juce::Rectangle<int> parent (100, 50, 1280, 720);
    // At the right edge x becomes 1380 − 344 = 1036; at the bottom edge y becomes 770 − 25 = 745
    // while x stays at 314; a pointer above and left of the parent gives the parent's corner.
    const struct
    {
        const char* what;
        juce::String tip;
        juce::Point<int> mouse;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "below right of the pointer", shortTip, { 300, 200 }, { 314, 218, shortWidth, height } },
        { "width capped", longTip, { 300, 200 }, { 314, 218, 344, height } },
        { "pushed left at the right edge", longTip, { 1300, 200 }, { 1380 - 344, 218, 344, height } },
        { "pushed up at the bottom edge", shortTip, { 300, 760 }, { 314, 770 - height, shortWidth, height } },
        { "left of the parent", shortTip, { 20, 10 }, { 100, 50, shortWidth, height } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTooltipBounds (c.tip, c.mouse, parent), c.expected) << c.what;
}

TEST_F (PaintTest, ComboTextSitsLeftOfTheChevron)
{
    juce::ComboBox box;
    box.setSize (120, 24);
    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);
    // The label sits 6 px in from the left and leaves the right 24 px for the chevron, so it is
    // 120 − 24 − 6 = 90 wide.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (6, 1, 120 - 24 - 6, 24));
    // The text is centred vertically and starts at the left, and it uses the Medium typeface like
    // the combo box font.
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), WeaverLookAndFeel::getUiMediumTypeface().get());
}
