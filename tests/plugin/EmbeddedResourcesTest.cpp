#include <juce_graphics/juce_graphics.h>

#include <WrenEQData.h>

#include <gtest/gtest.h>

#include <cmath>

// Code indexes the resource list, so its order and names are part of the contract.
TEST (EmbeddedResources, ListOrderAndNames)
{
    const char* expected[][2] = {
        { "vela_plate_map_png", "vela_plate_map.png" },
        { "ArchivoRegular_ttf", "Archivo-Regular.ttf" },
        { "ArchivoMedium_ttf", "Archivo-Medium.ttf" },
        { "ArchivoSemiBold_ttf", "Archivo-SemiBold.ttf" },
        { "_01_Init_wrenpreset", "01_Init.wrenpreset" },
    };
    ASSERT_EQ (WrenEQData::namedResourceListSize, 4 + 19);
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        EXPECT_STREQ (WrenEQData::namedResourceList[i], expected[i][0]);
        EXPECT_STREQ (WrenEQData::originalFilenames[i], expected[i][1]);
    }
    EXPECT_STREQ (WrenEQData::originalFilenames[22], "19_Low_End_Lift.wrenpreset");
    for (int i = 4; i < WrenEQData::namedResourceListSize; ++i)
        EXPECT_TRUE (juce::String (WrenEQData::originalFilenames[i]).endsWith (".wrenpreset"));
}

TEST (EmbeddedResources, TypefacesLoadWithTheirWeights)
{
    struct Face { const char* data; int size; const char* style; };
    const Face faces[] = {
        { WrenEQData::ArchivoRegular_ttf, WrenEQData::ArchivoRegular_ttfSize, "Regular" },
        { WrenEQData::ArchivoMedium_ttf, WrenEQData::ArchivoMedium_ttfSize, "Medium" },
        { WrenEQData::ArchivoSemiBold_ttf, WrenEQData::ArchivoSemiBold_ttfSize, "SemiBold" },
    };
    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.style);
        const auto typeface = juce::Typeface::createSystemTypefaceFor (face.data, (size_t) face.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Archivo");
        EXPECT_EQ (typeface->getStyle(), face.style);
        juce::Font font (typeface);
        EXPECT_GT (font.getStringWidthFloat ("121-BAND MUSICAL EQUALIZER"), 0.0f);
    }
}

// The rack plate reads red as tint, green as whitening and blue as darkening. The map should be
// brushed metal: a dark, moderately tinted plate whose variation runs along the rows (horizontal
// streaks), not speckle noise.
TEST (EmbeddedResources, PlateMapIsHorizontallyBrushedMetal)
{
    const auto image = juce::ImageFileFormat::loadFrom (WrenEQData::vela_plate_map_png, (size_t) WrenEQData::vela_plate_map_pngSize);
    ASSERT_TRUE (image.isValid());
    const int w = image.getWidth(), h = image.getHeight();
    EXPECT_GE (w, 96);
    EXPECT_GE (h, 10 * w); // a tall side plate

    // Interior statistics, away from the bevelled and worn edges.
    const juce::Rectangle<int> interior (16, 48, w - 32, h - 96);
    double sum[3] = {}, rowStep = 0.0, columnStep = 0.0;
    int count = 0;
    for (int y = interior.getY(); y < interior.getBottom(); ++y)
    {
        for (int x = interior.getX(); x < interior.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum[0] += c.getFloatRed();
            sum[1] += c.getFloatGreen();
            sum[2] += c.getFloatBlue();
            ++count;
            // Brightness-like combination: whitening minus darkening.
            auto level = [&] (juce::Colour p) { return (double) p.getFloatGreen() - p.getFloatBlue(); };
            columnStep += std::abs (level (image.getPixelAt (x + 1, y)) - level (c));
            rowStep += std::abs (level (image.getPixelAt (x, y + 1)) - level (c));
        }
    }
    EXPECT_NEAR (sum[0] / count, 0.2, 0.1);   // tinted, not saturated
    EXPECT_LT (sum[1] / count, 0.15);         // light whitening only
    EXPECT_LT (sum[2] / count, 0.4);          // darkened, not black
    // Neighbours along a row are far more alike than neighbours across rows.
    EXPECT_GT (rowStep, 1.5 * columnStep);
}
