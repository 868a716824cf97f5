// What the band panels paint, probed on the software renderer: the selected band's marks, the
// dash a gain-less type shows, and the empty panels' lines.

#include "plugin/SettingsWriter.h"
#include "editor/panels/BandListRow.h"
#include "editor/panels/BandPanels.h"
#include "editor/panels/BandStripColumn.h"
#include "plugin/LucentWeaverProcessor.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
template <typename Panel>
struct PanelRig : BandPanelHost
{
    PanelRig()
    {
        panel.setLookAndFeel (&lookAndFeel);
        panel.context.lookAndFeel = &lookAndFeel;
        panel.context.params = &params;
        panel.context.host = this;
        panel.setBounds (0, 0, 504, 185);
        panel.setVisible (true);
    }

    ~PanelRig() override { panel.setLookAndFeel (nullptr); }

    void selectBand (int band) override { selected = band; }
    int selectedBand() const override { return selected; }
    void bandEdited (int) override {}
    int moveBand (int from, int) override { return from; }

    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        c.paintEntireComponent (g, true);
        return image;
    }

    LucentWeaverProcessor processor;
    SettingsWriter& params = processor.settings;
    WeaverLookAndFeel lookAndFeel;
    Panel panel;
    int selected = -1;
};

bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 4 && std::abs (a.getGreen() - b.getGreen()) <= 4
        && std::abs (a.getBlue() - b.getBlue()) <= 4;
}

bool isAccentish (juce::Colour c)
{
    // Accent (ff64b9f5) over black at alpha 0.5 or more.
    return c.getBlue() > 110 && c.getBlue() > c.getRed() + 40;
}
} // namespace

TEST (BandListPaint, SelectedRowCarriesTheAccentBarAndGainlessTypesShowADash)
{
    PanelRig<BandListView> rig;
    rig.processor.displayEngine.setBandGain (40, 3.0f);
    rig.processor.displayEngine.setBandFilterType (41, BandLimits::Notch);
    rig.selected = 40;
    rig.panel.refreshNow();
    ASSERT_EQ (rig.panel.getNumRows(), 2);

    auto& selectedRow = *rig.panel.getRow (0);
    auto& notchRow = *rig.panel.getRow (1);
    const auto selectedImage = rig.render (selectedRow);
    const auto notchImage = rig.render (notchRow);

    EXPECT_TRUE (isAccentish (selectedImage.getPixelAt (2, 15)));
    EXPECT_FALSE (isAccentish (notchImage.getPixelAt (2, 15)));

    // The GAIN cell: digits in accent for the bell, one faint dash for the notch.
    const auto gainCell = BandListView::columnsFor (notchRow.getLocalBounds())[3];
    const auto brightest = [&] (const juce::Image& image)
    {
        auto best = 0;
        for (int y = gainCell.getY(); y < gainCell.getBottom(); ++y)
            for (int x = gainCell.getX(); x < gainCell.getRight(); ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getBlue());
        return best;
    };

    EXPECT_GT (brightest (selectedImage), 180);
    EXPECT_LT (brightest (notchImage), 110);
}

TEST (BandStripPaint, SelectedColumnCarriesTheBottomBar)
{
    PanelRig<BandStripView> rig;
    rig.processor.displayEngine.setBandGain (40, 3.0f);
    rig.processor.displayEngine.setBandGain (60, -3.0f);
    rig.selected = 60;
    rig.panel.refreshNow();
    ASSERT_EQ (rig.panel.getNumColumns(), 2);

    for (int k = 0; k < 2; ++k)
    {
        auto& column = *rig.panel.getColumn (k);
        const auto image = rig.render (column);
        EXPECT_EQ (isAccentish (image.getPixelAt (58, column.getHeight() - 2)), column.getBand() == 60) << column.getBand();
    }
}

// A channel cut by the strip's edge ends in a fade to the plate under a chevron, never in a value
// broken off mid-text; scrolled to the end, the fade moves to the left edge.
TEST (BandStripPaint, ChannelsCutByAnEdgeFadeOutUnderAChevron)
{
    PanelRig<BandStripView> rig;
    for (const auto band : { 30, 40, 50, 60, 70, 80 }) // six channels: 696 px in a 504 px strip
        rig.processor.displayEngine.setBandGain (band, 3.0f);
    rig.panel.refreshNow();
    ASSERT_EQ (rig.panel.getNumColumns(), 6);

    auto* viewport = dynamic_cast<juce::Viewport*> (rig.panel.getChildComponent (0));
    ASSERT_NE (viewport, nullptr);
    const auto plate = juce::Colour (VelaPalette::stripEdge);
    const auto y = 40;

    EXPECT_TRUE (rig.panel.isCutAtRight());
    EXPECT_FALSE (rig.panel.isCutAtLeft());
    auto image = rig.render (rig.panel);
    EXPECT_TRUE (near (image.getPixelAt (503, y), plate));
    EXPECT_FALSE (near (image.getPixelAt (0, y), plate));

    viewport->setViewPosition (10000, 0);
    EXPECT_FALSE (rig.panel.isCutAtRight());
    EXPECT_TRUE (rig.panel.isCutAtLeft());
    image = rig.render (rig.panel);
    EXPECT_TRUE (near (image.getPixelAt (0, y), plate));
    EXPECT_FALSE (near (image.getPixelAt (503, y), plate));

    // Two channels fit: no fade at all.
    for (const auto band : { 50, 60, 70, 80 })
        rig.processor.displayEngine.setBandGain (band, 0.0f);
    rig.panel.refreshNow();
    ASSERT_EQ (rig.panel.getNumColumns(), 2);
    EXPECT_FALSE (rig.panel.isCutAtRight());
    EXPECT_FALSE (rig.panel.isCutAtLeft());
}

TEST (BandPanelPaint, EmptyPanelsSayHowToFillThem)
{
    PanelRig<BandListView> list;
    PanelRig<BandStripView> strip;
    list.panel.refreshNow();
    strip.panel.refreshNow();

    for (auto* c : { (juce::Component*) &list.panel, (juce::Component*) &strip.panel })
    {
        const auto image = list.render (*c);
        auto lit = 0;

        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, 92).getRed() > 40 ? 1 : 0;

        // A line of dim text across the middle, and nothing at the top.
        EXPECT_GT (lit, 20);
        EXPECT_EQ (image.getPixelAt (250, 5).getRed(), 0);
    }
}
