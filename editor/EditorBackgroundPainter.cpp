/*
 * Computes the editor's background layout from its bounds and paints it in layers. paint()
 * recomputes the layout on every call. paintPanels blits three plate images cached at the device
 * scale, and paintSeams marks the plate joins. paintHeader fills the header strip, blits a title
 * from a second cache and draws the subtitle and a bottom rule. paintControlPanel frames the
 * control block. Both caches persist between paints, and invalidate() only clears their flags, so
 * the next paint rebuilds them. When the clip lies wholly inside the graph's opaque interior, only
 * the graph callback runs.
 */
#include "editor/EditorBackgroundPainter.h"

#include "editor/EditorLayout.h"
#include "editor/graph/GraphBackgroundLayer.h"

#include "style/WeaverLookAndFeel.h"

namespace
{
// Width of each side rack plate. An editor narrower than two plates fills the left plate first.
constexpr int kPlateWidth = 48;
// Graph block height cap in normal mode; the control block takes whatever height is left below it.
constexpr int kGraphHeight = 445;
constexpr int kOverlayGraphReserve = 97; // room below the graph for the floating knob row in overlay mode
// Gap between the graph and control blocks; it shrinks when less height remains.
constexpr int kBlockGap = 5;

// Where to blit a cached image so that its origin lands on a device pixel.
juce::Rectangle<float> snappedTarget (juce::Point<int> origin, const juce::Image& image, float pixelScale,
                                      float imageScale)
{
    // The origin is rounded to whole device pixels, e.g. x 13 at pixel scale 1.25 gives 16.25,
    // then 16, then 12.8 logical. The size is the image's pixel size over imageScale, so an image
    // rendered at scale s covers its logical size.
    return { (float) juce::roundToInt ((float) origin.x * pixelScale) / pixelScale,
             (float) juce::roundToInt ((float) origin.y * pixelScale) / pixelScale,
             (float) image.getWidth() / imageScale, (float) image.getHeight() / imageScale };
}

void drawCached (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target)
{
    // The target already has the image's aspect ratio, so stretchToFit fills it exactly without
    // distortion.
    g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
}

void drawCaption (juce::Graphics& g, juce::Rectangle<int> box, juce::Justification justification)
{
    g.setFont (WeaverLookAndFeel::velaLabelFont());
    g.setColour (juce::Colour (VelaPalette::legend));
    g.drawText ("ACTIVE", box, justification, false);
}
} // namespace

//==============================================================================
EditorBackgroundLayout EditorBackgroundLayout::compute (juce::Rectangle<int> bounds, bool overlayMode, int editorHeight)
{
    // Negative sizes count as zero, so every width and height derived below stays non-negative.
    const int x = bounds.getX(), y = bounds.getY(), w = juce::jmax (0, bounds.getWidth()), h = juce::jmax (0, bounds.getHeight());

    EditorBackgroundLayout layout;
    // Plates take up to 48 each, left first. A 70-wide editor gets 48, 22 and a faceplate of 0; a
    // 200-wide one gets 48, 48 and 104.
    const int leftWidth = juce::jmin (kPlateWidth, w);
    const int rightWidth = juce::jmin (kPlateWidth, w - leftWidth);
    const int faceWidth = w - leftWidth - rightWidth;
    layout.leftPlate = { x, y, leftWidth, h };
    layout.rightPlate = { x + w - rightWidth, y, rightWidth, h };
    layout.faceplate = { x + leftWidth, y, faceWidth, h };
    layout.left = x + leftWidth;
    layout.right = layout.left + faceWidth;

    const int headerHeight = juce::jmin (EditorLayout::kHeaderHeight, h);
    layout.header = { layout.left, y, faceWidth, headerHeight };

    const int rest = h - headerHeight;
    // In overlay mode the graph may reach editorHeight minus 97 (600 gives 503). In normal mode it
    // stops at 445. Either way it never exceeds what the header leaves.
    const int graphLimit = overlayMode ? juce::jmax (0, editorHeight - kOverlayGraphReserve) : kGraphHeight;
    const int graphHeight = juce::jmin (rest, graphLimit);
    layout.graphBlock = { layout.left, y + headerHeight, faceWidth, graphHeight };

    // With only 3 pixels left after the graph, the gap is 3 and the control block has zero height.
    const int gap = juce::jmin (kBlockGap, rest - graphHeight);
    layout.controlBlock = { layout.left, y + headerHeight + graphHeight + gap, faceWidth, rest - graphHeight - gap };
    return layout;
}

ControlPanelLayout ControlPanelLayout::compute (juce::Rectangle<int> area)
{
    // Margins are 14 pixels at each side and 6 above and below. They are clamped so a small area
    // yields zero-sized panels, not negative ones.
    const int innerWidth = juce::jmax (0, area.getWidth() - 28);
    const int panelHeight = juce::jmax (0, area.getHeight() - 12);
    const int x0 = area.getX() + 14;
    const int py = area.getY() + 6;
    const int cx = x0 + innerWidth / 2;

    ControlPanelLayout layout;
    // The band panel is 540 wide and centred on cx; program and master fill each side with
    // 10-pixel gaps. For area x 0 and width 1228: x0 is 14, cx is 614, program runs 14..334, band
    // 344..884, master 894..1214.
    layout.program = { x0, py, juce::jmax (0, cx - 280 - x0), panelHeight };
    layout.band = { cx - 270, py, 540, panelHeight };
    layout.master = { cx + 280, py, juce::jmax (0, x0 + innerWidth - cx - 280), panelHeight };
    return layout;
}

//==============================================================================
float EditorBackgroundPainter::deviceScale (juce::Graphics& g)
{
    return juce::jmax (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void EditorBackgroundPainter::invalidate() noexcept
{
    // Only the flags are cleared. The images stay until the next paint replaces them.
    plateCache.valid = false;
    titleCache.valid = false;
}

void EditorBackgroundPainter::paint (juce::Graphics& g, const EditorBackgroundContext& context,
                                     const GraphPainter& paintGraph)
{
    // The plate cache never compares layouts, so a resize needs invalidate() to rebuild it; the
    // title cache does compare its rect.
    const auto layout = EditorBackgroundLayout::compute (context.bounds, context.overlayMode, context.editorHeight);

    // The graph's own frames (the spectrum, a drag) repaint inside its opaque plate: what lies
    // under the plate would only be painted over.
    if (paintGraph != nullptr && GraphBackgroundLayer::opaqueInterior (layout.graphBlock).contains (g.getClipBounds()))
    {
        paintGraph (g, layout.graphBlock);
        return;
    }

    // Plates go down first as the base. The seams, header, graph and control block are then drawn
    // over them.
    paintPanels (g, layout, context.lookAndFeel);
    paintSeams (g, layout);

    if (g.clipRegionIntersects (layout.header))
        paintHeader (g, layout, context.lookAndFeel);
    if (paintGraph != nullptr && g.clipRegionIntersects (layout.graphBlock))
        paintGraph (g, layout.graphBlock);
    if (g.clipRegionIntersects (layout.controlBlock))
        paintControlPanel (g, layout.controlBlock, context);
}

//==============================================================================
void EditorBackgroundPainter::rebuildPlateCache (const EditorBackgroundLayout& layout,
                                                 const WeaverLookAndFeel& lookAndFeel, float scale)
{
    plateCache.scale = scale;

    // Renders a panel at panel size times scale, e.g. 48x600 at scale 2 gives 96x1200 pixels. The
    // transform lets the painter draw in logical units. A zero-sized panel yields an invalid
    // Image, which sends paintPanels to its direct path.
    const auto render = [scale] (juce::Rectangle<int> panel, auto&& painter)
    {
        const int w = juce::roundToInt ((float) panel.getWidth() * scale);
        const int h = juce::roundToInt ((float) panel.getHeight() * scale);
        if (w <= 0 || h <= 0)
            return juce::Image();

        // RGB without alpha, since the plates cover their whole area.
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (scale));
        painter (ig, juce::Rectangle<float> (0.0f, 0.0f, (float) panel.getWidth(), (float) panel.getHeight()));
        return image;
    };

    plateCache.leftPlate = render (layout.leftPlate, [&] (juce::Graphics& ig, juce::Rectangle<float> r)
                                   { lookAndFeel.paintVelaRackPlate (ig, r, 0); });
    plateCache.rightPlate = render (layout.rightPlate, [&] (juce::Graphics& ig, juce::Rectangle<float> r)
                                    { lookAndFeel.paintVelaRackPlate (ig, r, 1); });
    plateCache.faceplate = render (layout.faceplate, [&] (juce::Graphics& ig, juce::Rectangle<float> r)
                                   { lookAndFeel.paintFaceplate (ig, r); });
    // Set even when an image came out invalid; paintPanels then draws directly and clears the
    // flag.
    plateCache.valid = true;
}

void EditorBackgroundPainter::paintPanels (juce::Graphics& g, const EditorBackgroundLayout& layout,
                                           const WeaverLookAndFeel& lookAndFeel)
{
    const float scale = deviceScale (g);
    // Any scale change beyond float noise rebuilds the cache, e.g. when the window moves between
    // 1x and 2x displays.
    if (! plateCache.valid || std::abs (plateCache.scale - scale) > 0.001f)
        rebuildPlateCache (layout, lookAndFeel, scale);

    // All three images are needed. One empty panel, such as a zero-width faceplate in an editor 96
    // or narrower, sends every panel down the direct path.
    if (plateCache.leftPlate.isValid() && plateCache.rightPlate.isValid() && plateCache.faceplate.isValid())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f); // images take the current colour's alpha, whatever the caller left
        const float s = plateCache.scale;
        // imageScale equals the pixel scale because the plates were rendered at device scale, so
        // each image pixel maps onto one device pixel.
        drawCached (g, plateCache.leftPlate, snappedTarget (layout.leftPlate.getPosition(), plateCache.leftPlate, s, s));
        drawCached (g, plateCache.rightPlate, snappedTarget (layout.rightPlate.getPosition(), plateCache.rightPlate, s, s));
        drawCached (g, plateCache.faceplate, snappedTarget (layout.faceplate.getPosition(), plateCache.faceplate, s, s));
        return;
    }

    // A panel without pixels (a very narrow editor): draw straight, and try the cache again next time.
    lookAndFeel.paintVelaRackPlate (g, layout.leftPlate.toFloat(), 0);
    lookAndFeel.paintVelaRackPlate (g, layout.rightPlate.toFloat(), 1);
    lookAndFeel.paintFaceplate (g, layout.faceplate.toFloat());
    plateCache.valid = false;
}

void EditorBackgroundPainter::paintSeams (juce::Graphics& g, const EditorBackgroundLayout& layout)
{
    const int y = layout.faceplate.getY(), h = layout.faceplate.getHeight();
    g.setColour (juce::Colour (VelaPalette::seam));
    // A 2-pixel dark seam straddles each plate and faceplate join. Below, a 1-pixel highlight sits
    // just inside the faceplate on each side.
    g.fillRect (layout.left - 1, y, 2, h);
    g.fillRect (layout.right - 1, y, 2, h);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (layout.left + 1, y, 1, h);
    g.fillRect (layout.right - 2, y, 1, h);
}

//==============================================================================
void EditorBackgroundPainter::rebuildTitleCache (const EditorBackgroundLayout& layout,
                                                 const WeaverLookAndFeel& lookAndFeel, float renderScale,
                                                 float pixelScale)
{
    const auto header = layout.header;
    titleCache.rect = header;
    titleCache.scale = renderScale;
    titleCache.image = {};
    titleCache.deviceImage = {};
    titleCache.deviceScale = pixelScale;
    // valid is set before the size check, so an empty header does not rebuild on every paint; its
    // images stay invalid and paintHeader skips the blit.
    titleCache.valid = true;

    const int w = juce::roundToInt ((float) header.getWidth() * renderScale);
    const int h = juce::roundToInt ((float) header.getHeight() * renderScale);
    if (w <= 0 || h <= 0)
        return;

    // ARGB with a cleared background, so only the silkscreened glyphs cover the header fill.
    titleCache.image = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics ig (titleCache.image);
    ig.addTransform (juce::AffineTransform::scale (renderScale));

    // tx is never more than 18 from the right edge, so tw is never negative. For a 20-wide
    // faceplate, tx is left + 2 and tw is 0.
    const int tx = juce::jmin (layout.left + 18, layout.right - 18);
    const int tw = layout.right - 18 - tx;
    const auto font = juce::Font (WeaverLookAndFeel::getUiSemiBoldTypeface()).withHeight (26.0f).withExtraKerningFactor (0.12f);

    juce::GlyphArrangement glyphs;
    // Glyph x is relative to the image, whose origin is the header's left edge, which equals
    // layout.left. The text is held to one line within tw.
    glyphs.addFittedText (font, kTitle, (float) (tx - layout.left), 0.0f, (float) tw, (float) header.getHeight(),
                          juce::Justification::centredLeft, 1);
    juce::Path path;
    glyphs.createPath (path);
    lookAndFeel.paintSilkscreen (ig, path, 1.0f);

    // Downsamples once to device pixels. A 800x40 header at device scale 2 renders 3200x160, then
    // is rescaled to 1600x80.
    const int dw = juce::roundToInt ((float) header.getWidth() * pixelScale);
    const int dh = juce::roundToInt ((float) header.getHeight() * pixelScale);
    if (dw > 0 && dh > 0)
        titleCache.deviceImage = titleCache.image.rescaled (dw, dh, juce::Graphics::highResamplingQuality);
}

void EditorBackgroundPainter::paintHeader (juce::Graphics& g, const EditorBackgroundLayout& layout,
                                           const WeaverLookAndFeel& lookAndFeel)
{
    const auto header = layout.header;
    const int y = header.getY(), hh = header.getHeight(), fw = header.getWidth();
    const int innerWidth = juce::jmax (0, fw - 6);

    g.setColour (lookAndFeel.shade1);
    g.fillRect (layout.left + 3, y, innerWidth, hh);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (layout.left + 3, y, innerWidth, juce::jmin (1, hh));

    // Same inset as the title cache, so the right-aligned subtitle ends where the title's area
    // ends.
    const int tx = juce::jmin (layout.left + 18, layout.right - 18);
    const int tw = layout.right - 18 - tx;

    // Twice the device scale, drawn down: crisper edges than rendering at 1:1.
    float s = deviceScale (g);
    float renderScale = 1.0f;
    // Only the 0.5 floor renders at 1. Every other scale renders at twice itself, e.g. 1.5 renders
    // at 3. So renderScale alone tells every device scale apart.
    if (s > 0.5f)
        renderScale = 2.0f * s;
    else
        s = 0.5f;

    // Rebuilt when the header rect or the render scale changes. Since renderScale fixes s, the
    // device image follows too.
    if (! titleCache.valid || titleCache.rect != header || std::abs (titleCache.scale - renderScale) > 0.001f)
        rebuildTitleCache (layout, lookAndFeel, renderScale, s);

    if (titleCache.deviceImage.isValid())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        drawCached (g, titleCache.deviceImage, snappedTarget (header.getPosition(), titleCache.deviceImage, s, s));
    }

    if (tw > 0)
    {
        g.setFont (WeaverLookAndFeel::getValueFont (10.0f));
        g.setColour (lookAndFeel.textDim);
        g.drawText (kSubtitle, juce::Rectangle<int> (tx, y, tw, hh), juce::Justification::centredRight, false);
    }

    if (innerWidth > 0 && hh > 0)
    {
        // The rule sits on the header's last row. It fades from full 0.09 alpha, 1.5 pixels in
        // from each end, to 35% of that at the ends.
        const float x0 = (float) (layout.left + 3), width = (float) innerWidth, ry = (float) (y + hh - 1);
        const auto full = juce::Colours::white.withAlpha (0.09f);
        juce::ColourGradient rule (full.withMultipliedAlpha (0.35f), x0, ry, full.withMultipliedAlpha (0.35f), x0 + width, ry, false);
        const double edge = 1.5 / (double) width;
        // For widths of 3 or less, the two stops would meet or cross, so the rule keeps the dimmer
        // end colour throughout.
        if (edge < 0.5)
        {
            rule.addColour (edge, full);
            rule.addColour (1.0 - edge, full);
        }
        g.setGradientFill (rule);
        g.fillRect (x0, ry, width, 1.0f);
    }
}

//==============================================================================
void EditorBackgroundPainter::paintControlPanel (juce::Graphics& g, juce::Rectangle<int> area,
                                                 const EditorBackgroundContext& context)
{
    const auto toggle = context.activeToggle;

    // Overlay mode draws no panel frames. It draws a rule 44 pixels above the bottom, inset 60
    // from each side (a width of 1000 gives 60..940), and puts the caption to the right of the
    // toggle.
    if (context.overlayMode)
    {
        const auto b = context.bounds;
        const int ruleY = b.getBottom() - juce::jmin (b.getHeight(), 44);
        const int ruleWidth = juce::jmax (0, juce::jmax (0, b.getWidth() - 96) - 24);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.fillRect (b.getX() + 60, ruleY, ruleWidth, 1);

        if (! toggle.isEmpty())
            drawCaption (g, { toggle.getRight() + 6, toggle.getY() + toggle.getHeight() / 2 - 6, 50, 12 },
                         juce::Justification::centredLeft);
        return;
    }

    const auto panels = ControlPanelLayout::compute (area);
    for (const auto& panel : { panels.program, panels.band, panels.master })
    {
        // A control block 12 or less tall leaves every panel at zero height, and nothing is drawn.
        if (panel.getHeight() <= 0)
            continue;
        // A half-pixel offset and one pixel less size put the 1-pixel stroke on pixel centres,
        // inside the panel.
        const auto p = juce::Rectangle<float> ((float) panel.getX() + 0.5f, (float) panel.getY() + 0.5f,
                                               (float) juce::jmax (0, panel.getWidth() - 1),
                                               (float) juce::jmax (0, panel.getHeight() - 1));
        g.setColour (juce::Colours::white.withAlpha (0.018f));
        g.fillRoundedRectangle (p, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawRoundedRectangle (p, 6.0f, 1.0f);
    }

    if (! toggle.isEmpty())
        drawCaption (g, { toggle.getX() + toggle.getWidth() / 2 - 30, toggle.getBottom() + 5, 60, 12 },
                     juce::Justification::centred);
}
