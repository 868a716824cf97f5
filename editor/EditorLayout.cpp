/*
 * Computes every child rectangle of the editor from the display flags and its logical size.
 * blocksFor splits the height into the header, the graph block, a gap of at most 5 and what is
 * left for the band row. graphAreaFor and compute both start from that split, so the plot the
 * graph paints and the one compute reports agree. compute places the header controls right to left
 * from the preset bar, then the normal-mode rows. In overlay mode it then overwrites the knob, mix
 * and utility rectangles with places on the floating panel and the bottom bar.
 */
#include "editor/EditorLayout.h"

#include <algorithm>

namespace
{
constexpr int kGraphBlockHeight = 445;
constexpr int kOverlayReserve = 97;   // height left under the graph in overlay mode
constexpr int kSidePlates = 96;       // both rack plates together
constexpr int kBarHeight = 44;
constexpr int kModeWidth = 168;          // fits "MASTER CLEAN" and "CONSOLE · AMERICAN"
constexpr int kModeGap = 16;
constexpr int kCharacterKnobWidth = 140; // title, knob and value of SUSTAIN or DIP

// The editor's vertical split, top to bottom: header height, graph block height, the height left
// for the band row after the gap, and the y where that row begins.
struct Blocks
{
    int headerH, graphBlockH, rest, rowTop;
};

// Each block takes what it wants from what is left, so a short window shrinks the lower blocks
// first. Example, height 600, normal mode: header 53, rest 547, graph 445, 102 left, gap 5, rest
// 97, rowTop 503. In overlay mode the graph asks for height minus 97, which gives a graph of 503
// and a rowTop of 561; that is H - 39, the same as lowerStripTop.
Blocks blocksFor (bool overlayMode, int height)
{
    Blocks b {};
    b.headerH = std::min (EditorLayout::kHeaderHeight, height);
    auto rest = height - b.headerH;
    b.graphBlockH = std::min (overlayMode ? height - kOverlayReserve : kGraphBlockHeight, rest);
    rest -= b.graphBlockH;
    const auto gap = std::min (5, rest);
    b.rest = rest - gap;
    b.rowTop = b.headerH + b.graphBlockH + gap;
    return b;
}
} // namespace

juce::Rectangle<float> EditorLayout::graphAreaFor (bool overlayMode, int width, int height)
{
    const auto b = blocksFor (overlayMode, height);
    // The plot starts at x 78 and ends 60 short of the width without the plates. It starts 12
    // below the header and is 24 shorter than the graph block; for width 900 that gives a width of
    // 744.
    const auto w96 = std::max (0, width - kSidePlates);
    return { 78.0f, (float) (b.headerH + 12), (float) std::max (0, w96 - 60), (float) std::max (0, b.graphBlockH - 24) };
}

EditorLayout EditorLayout::compute (EditorLayoutFlags flags, int W, int H)
{
    EditorLayout l;
    const auto b = blocksFor (flags.overlayMode, H);
    const auto headerH = b.headerH;
    const auto rest = b.rest;
    const auto rowTop = b.rowTop;

    const auto w96 = std::max (0, W - kSidePlates);
    // The header controls chain leftwards from the preset bar. The mode control sits 16 left of
    // it, and the character area starts 140 further left and is wide enough to cover both the knob
    // and the mode control. Redo sits 8 left of that area, and undo 24 left of redo.
    l.presetBar = { w96 - 208, headerH / 2 - 10, 244, 20 };
    l.modeControl = { l.presetBar.getX() - kModeGap - kModeWidth, l.presetBar.getY(), kModeWidth, 20 };
    l.character = { l.modeControl.getX() - kCharacterKnobWidth, headerH / 2 - 14, kCharacterKnobWidth + kModeWidth, 28 };
    l.redoButton = { l.character.getX() - 8 - 22, l.presetBar.getY(), 22, 20 };
    l.undoButton = l.redoButton.translated (-24, 0);
    l.graphArea = graphAreaFor (flags.overlayMode, W, H);
    // The range switch sits 4 in from the plot's right edge; find sits 6 to its left.
    l.graphRange = { (int) l.graphArea.getRight() - 60, (int) l.graphArea.getY() + 4, 56, 16 };
    l.findButton = { l.graphRange.getX() - 50, l.graphRange.getY(), 44, 16 };

    // The content row starts at x 62, and cx is its horizontal centre.
    const auto contentW = std::max (0, w96 - 28);
    const auto half = contentW / 2;
    const auto cx = 62 + half;
    const auto contentRight = 62 + contentW;

    const auto panelRest = std::max (0, rest - 12);
    const auto panelH = std::max (0, std::max (0, panelRest - 16) - 4);
    const auto panelTop = rowTop + 22;

    // rightZone is the width to the right of cx + 280. Buttons take 40% of it, clamped to 96..120.
    // For width 900: contentW 776, half 388, rightZone 108, and 0.4 × 108 rounds to 43, so the
    // buttons are 96 wide and centred at x 784.
    const auto rightZone = contentW - half - 280;
    const auto btnW = std::max (96, std::min (120, juce::roundToInt (0.4 * rightZone)));
    const auto zoneCx = cx + 280 + rightZone / 2;
    // Centres the 155-tall stack of active toggle, iso, reset and list buttons within the panel
    // height.
    const auto buttonTop = rowTop + (std::max (0, std::max (0, panelH - 8) - 8) - 155) / 2 + 30;

    l.active = { zoneCx - 8, buttonTop, 16, 16 };
    l.iso = { zoneCx - btnW / 2, buttonTop + 49, btnW, 30 };
    l.reset = l.iso.withY (buttonTop + 87);
    l.list = l.iso.withY (buttonTop + 125);
    l.tutorial = { 0, 0, W, H };

    const auto bottomLine = rowTop + panelRest + 6;
    l.help = { contentRight - 25, bottomLine - 25, 18, 18 };
    l.uiScale = { contentRight - 46, bottomLine - 25, 18, 18 };

    // The mix column (title, knob, value, A/B switch) is centred in the strip left of cx - 280,
    // and its 124 height is centred in the panel.
    const auto mixCx = 62 + (half - 280) / 2;
    const auto mixTop = panelTop + (panelH - 124) / 2;
    l.mixTitle = { mixCx - 34, mixTop, 68, 12 };
    l.mixKnob = { mixCx - 32, mixTop + 12, 64, 64 };
    l.mixValue = { mixCx - 34, mixTop + 76, 68, 12 };
    l.abSwitch = { mixCx - 27, mixTop + 104, 54, 18 };

    l.viewSwitch = { cx + 246, bottomLine - 24, 18, 18 };
    l.bandPanel = { cx - 260, panelTop, 504, panelH };

    const auto knobTop = panelTop + (panelH - 138) / 2;

    // Four knobs 108 wide on a 132 pitch span cx - 252 to cx + 252, so the row is centred on cx.
    for (int i = 0; i < kNumBandKnobs; ++i)
    {
        const auto x = cx - 252 + 132 * i;
        l.knobTitles[(size_t) i] = { x, knobTop, 108, 14 };
        l.knobs[(size_t) i] = { x, knobTop + 15, 108, 108 };
        l.knobValues[(size_t) i] = { x, knobTop + 124, 108, 14 };
    }

    // The knobs show unless list mode is on; in list mode the style picks the plain list or the
    // console strip.
    l.bandKnobsVisible = ! flags.listMode;
    l.bandListVisible = flags.listMode && ! flags.consoleStripStyle;
    l.bandStripVisible = flags.listMode && flags.consoleStripStyle;
    l.viewSwitchVisible = flags.listMode;

    l.overlay = { l.uiScale.getX() - 21, l.uiScale.getY(), 18, 18 };
    l.velaBandPanelVisible = flags.overlayMode;
    l.lowerStripTop = flags.overlayMode ? H - 39 : rowTop;

    // Overlay mode moves the same rectangles; anything set above and not overwritten here keeps
    // its normal-mode place.
    if (flags.overlayMode)
    {
        const auto ocx = 48 + w96 / 2;
        const auto graphBottom = headerH + b.graphBlockH;
        // The floating panel is 366 wide, centred on ocx, with its bottom 36 above the graph
        // block's bottom. Its knobs sit on a 90 pitch, each 64 wide and centred under an 80-wide
        // title, spanning ocx - 175 to ocx + 175.
        l.velaBandPanel = { ocx - 183, graphBottom - 162, 366, 126 };

        for (int i = 0; i < kNumBandKnobs; ++i)
        {
            l.knobTitles[(size_t) i] = { ocx - 175 + 90 * i, graphBottom - 146, 80, 14 };
            l.knobs[(size_t) i] = { ocx - 167 + 90 * i, graphBottom - 131, 64, 64 };
            l.knobValues[(size_t) i] = { ocx - 175 + 90 * i, graphBottom - 66, 80, 14 };
        }

        l.viewSwitchVisible = false;

        // The bottom bar is at most 44 tall; barMid is its vertical centre, and its controls are
        // laid right to left from barRight.
        const auto barH = std::min (kBarHeight, H);
        const auto barMid = H - barH + barH / 2;
        const auto barRight = 64 + std::max (0, w96 - 32);
        l.mixTitle = { 64, barMid - 6, 30, 12 };
        l.mixKnob = { 96, barMid - 15, 30, 30 };
        l.mixValue = { 130, barMid - 6, 40, 12 };
        l.abSwitch = { 182, barMid - 9, 54, 18 };
        l.help = { barRight - 18, barMid - 9, 18, 18 };
        l.uiScale = { barRight - 40, barMid - 9, 18, 18 };
        l.overlay = { barRight - 62, barMid - 9, 18, 18 };
        l.list = { barRight - 118, barMid - 12, 40, 24 };
        l.reset = { barRight - 198, barMid - 12, 72, 24 };
        l.iso = { barRight - 262, barMid - 12, 56, 24 };
        l.active = { barRight - 346, barMid - 8, 16, 16 };
    }

    return l;
}
