/*
 * Draws frequency-response plots into an ARGB image whose pixel size is the logical size times
 * `scale`. All drawing uses logical units through the graphics transform. The constructor fixes
 * the inner plot area from the margins, and addPanel then stacks panels down through it, each
 * taking a share of the height. drawFrame fills the whole background before painting the panels'
 * grids, so it has to follow every addPanel and come before any curve, node or legend. writePng
 * encodes the finished image.
 */
#include "tools/vela-render/PlotCanvas.h"

#include "engine/FrequencyTable.h"
#include "plugin/SafeFileWriter.h"
#include "style/VelaPalette.h"

#include <cmath>

namespace
{
// Margins in logical units; kNoteAxis is reserved below the plot only when the note axis is shown.
constexpr float kLeft = 62.0f, kRight = 20.0f, kTop = 38.0f, kBottom = 34.0f, kNoteAxis = 16.0f, kPanelGap = 26.0f;

// Values of 1000 Hz and above are shown in thousands: 2000 gives "2k", and 500 gives "500".
juce::String hzLabel (double hz)
{
    return hz >= 1000.0 ? juce::String (hz / 1000.0, 0) + "k" : juce::String ((int) hz);
}

juce::Font labelFont (float size)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), size, juce::Font::plain);
}
} // namespace

// Both palettes are built once, on first use. Any style other than Dark gets the light one.
const PlotCanvas::Colours& PlotCanvas::coloursOf (Style style)
{
    using juce::Colour;
    static const Colours light { Colour (0xffffffff), Colour (0xfffbfbfc), Colour (0xffe3e4e8), Colour (0xffc2c4cc),
                                 Colour (0xff4a4c55), Colour (0xff15161a), Colour (0xff1f6fb2), Colour (0x331f6fb2),
                                 Colour (0xffd9480f), Colour (0xff8a8d96),
                                 { Colour (0xff1f6fb2), Colour (0xffd9480f), Colour (0xff2b8a3e), Colour (0xff862e9c),
                                   Colour (0xffe67700), Colour (0xff0b7285) } };
    static const Colours dark { Colour (VelaPalette::faceplate), Colour (VelaPalette::shade1), Colour (VelaPalette::line),
                                Colour (VelaPalette::shade4), Colour (VelaPalette::legend), Colour (VelaPalette::legendLit),
                                Colour (VelaPalette::accent), Colour (VelaPalette::accent).withAlpha (0.16f),
                                Colour (VelaPalette::hotPink), Colour (VelaPalette::grey3),
                                { Colour (VelaPalette::accent), Colour (VelaPalette::hotPink), Colour (0xff8ce99a),
                                  Colour (0xffffd43b), Colour (0xffda77f2), Colour (0xff66d9e8) } };
    return style == Style::Dark ? dark : light;
}

// The image size is the logical size times the scale: 800×400 at scale 2 gives 1600×800 pixels,
// and the image starts cleared.
PlotCanvas::PlotCanvas (const Settings& settings)
    : s (settings), palette (coloursOf (settings.style)),
      canvas (juce::Image::ARGB, juce::roundToInt ((float) settings.width * settings.scale),
              juce::roundToInt ((float) settings.height * settings.scale), true)
{
    g = std::make_unique<juce::Graphics> (canvas);
    // From here on, every coordinate is logical; the transform maps it to pixels.
    g->addTransform (juce::AffineTransform::scale (s.scale));
    inner = { kLeft, kTop, (float) s.width - kLeft - kRight, (float) s.height - kTop - kBottom - (s.noteAxis ? kNoteAxis : 0.0f) };
    nextTop = inner.getY();
}

// Gaps count only the panels already added. With an inner height of 400, a second panel with share
// 0.5 gets (400 − 26) × 0.5 = 187. The height never drops below 10. Callers get a copy of the
// stored panel.
PlotCanvas::Panel PlotCanvas::addPanel (double lowDb, double highDb, double stepDb, const juce::String& unit, float share)
{
    const auto gaps = kPanelGap * (float) panelList.size();
    Panel p;
    p.area = { inner.getX(), nextTop, inner.getWidth(), juce::jmax (10.0f, (inner.getHeight() - gaps) * share) };
    p.lowDb = lowDb;
    p.highDb = highDb;
    p.stepDb = stepDb;
    p.unit = unit;
    nextTop = p.area.getBottom() + kPanelGap;
    panelList.push_back (p);
    return panelList.back();
}

float PlotCanvas::xOf (double hz) const noexcept
{
    // A log scale: kLowHz lands on the left edge, kHighHz on the right, and their geometric mean
    // in the middle. hzAt inverts it.
    return inner.getX() + inner.getWidth() * (float) (std::log (hz / kLowHz) / std::log (kHighHz / kLowHz));
}

double PlotCanvas::hzAt (float x) const noexcept
{
    return kLowHz * std::pow (kHighHz / kLowHz, (double) ((x - inner.getX()) / inner.getWidth()));
}

float PlotCanvas::yOf (const Panel& p, double db) noexcept
{
    // lowDb sits at the bottom edge and highDb at the top, so on a -12..12 panel 0 dB is halfway
    // up. dbAt inverts it.
    return p.area.getBottom() - p.area.getHeight() * (float) ((db - p.lowDb) / (p.highDb - p.lowDb));
}

double PlotCanvas::dbAt (const Panel& p, float y) noexcept
{
    return p.lowDb + (double) ((p.area.getBottom() - y) / p.area.getHeight()) * (p.highDb - p.lowDb);
}

void PlotCanvas::drawFrame()
{
    // This paints over everything drawn before it.
    g->fillAll (palette.background);
    for (size_t i = 0; i < panelList.size(); ++i)
        drawPanelFrame (panelList[i], i + 1 == panelList.size());

    if (s.title.isNotEmpty())
    {
        g->setColour (palette.title);
        g->setFont (labelFont (15.0f).boldened());
        g->drawText (s.title, juce::Rectangle<float> (inner.getX(), 8.0f, inner.getWidth(), 22.0f), juce::Justification::centredLeft);
    }
}

void PlotCanvas::drawPanelFrame (const Panel& p, bool lastPanel)
{
    auto& gg = *g;
    gg.setColour (palette.plot);
    gg.fillRect (p.area);

    // Frequency grid: 1-2-5 steps, labelled; the decades stronger.
    gg.setFont (labelFont (11.0f));
    // Decades 10..10000 times 1..9 give lines from 10 to 90000 Hz, and only those inside
    // kLowHz..kHighHz are drawn. Only the 1, 2 and 5 steps get labels.
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
        for (const double m : { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0 })
        {
            const auto hz = decade * m;
            if (hz < kLowHz || hz > kHighHz)
                continue;
            const auto x = xOf (hz);
            gg.setColour (m == 1.0 ? palette.gridStrong : palette.grid);
            gg.drawVerticalLine (juce::roundToInt (x), p.area.getY(), p.area.getBottom());
            if (lastPanel && (m == 1.0 || m == 2.0 || m == 5.0))
            {
                gg.setColour (palette.label);
                gg.drawText (hzLabel (hz), juce::Rectangle<float> (x - 20.0f, p.area.getBottom() + 3.0f, 40.0f, 14.0f),
                             juce::Justification::centredTop);
            }
        }
    if (lastPanel)
    {
        gg.setColour (palette.label);
        gg.drawText ("Hz", juce::Rectangle<float> (p.area.getRight() - 40.0f, p.area.getBottom() + 17.0f, 40.0f, 14.0f),
                     juce::Justification::centredRight);
    }

    // Note names at every C, under the Hz labels.
    if (lastPanel && s.noteAxis)
        for (int octave = 1; octave <= 10; ++octave)
        {
            const auto hz = FrequencyTable::noteFrequency (FrequencyTable::C, octave);
            if (hz < kLowHz || hz > kHighHz)
                continue;
            const auto x = xOf (hz);
            gg.setColour (palette.label.withMultipliedAlpha (0.8f));
            gg.drawText (juce::String (FrequencyTable::noteToString (FrequencyTable::C, octave)),
                         juce::Rectangle<float> (x - 16.0f, p.area.getBottom() + 17.0f, 32.0f, 14.0f), juce::Justification::centredTop);
        }

    // Level grid; 0 dB (or the top) stronger.
    const auto first = std::ceil (p.lowDb / p.stepDb) * p.stepDb;
    for (double db = first; db <= p.highDb + 1.0e-9; db += p.stepDb)
    {
        const auto y = yOf (p, db);
        gg.setColour (std::abs (db) < 1.0e-9 ? palette.zeroLine : palette.grid);
        gg.drawHorizontalLine (juce::roundToInt (y), p.area.getX(), p.area.getRight());
        gg.setColour (palette.label);
        // One decimal appears only for non-whole values, and positives get "+": 6 gives "+6", and
        // -1.5 gives "-1.5".
        const auto text = (db > 0.0 ? "+" : "") + juce::String (db, std::abs (db - std::round (db)) > 1.0e-9 ? 1 : 0);
        gg.drawText (text, juce::Rectangle<float> (p.area.getX() - 48.0f, y - 7.0f, 42.0f, 14.0f), juce::Justification::centredRight);
    }
    gg.setColour (palette.label);
    gg.drawText (p.unit, juce::Rectangle<float> (4.0f, p.area.getY() - 24.0f, kLeft - 10.0f, 14.0f), juce::Justification::centredRight);

    gg.setColour (palette.gridStrong);
    gg.drawRect (p.area, 1.0f);
}

// Pairs points up to the shorter of the two vectors, with levels clamped into the panel so
// out-of-range points run along its edge. Empty input returns an empty path and draws nothing. The
// returned path holds the unclipped line in logical coordinates.
juce::Path PlotCanvas::drawCurve (const Panel& p, const std::vector<double>& hz, const std::vector<double>& db, juce::Colour colour,
                                  float thickness, std::optional<double> fillToDb, juce::Colour fill, bool dashed)
{
    juce::Path path;
    for (size_t i = 0; i < hz.size() && i < db.size(); ++i)
    {
        const auto y = yOf (p, juce::jlimit (p.lowDb, p.highDb, db[i]));
        const juce::Point<float> point (xOf (hz[i]), y);
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    if (path.isEmpty())
        return path;

    // The clip reduction is undone when this scope ends, so later drawing is not confined to the
    // panel.
    juce::Graphics::ScopedSaveState clip (*g);
    g->reduceClipRegion (p.area.toNearestInt());

    if (fillToDb)
    {
        auto area = path;
        const auto base = yOf (p, juce::jlimit (p.lowDb, p.highDb, *fillToDb));
        // Closes the fill down to the base level, from the last point back to the first.
        area.lineTo (xOf (hz.back()), base);
        area.lineTo (xOf (hz.front()), base);
        area.closeSubPath();
        g->setColour (fill);
        g->fillPath (area);
    }

    g->setColour (colour);
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (dashed)
    {
        juce::Path dashes;
        const float pattern[] = { 6.0f, 4.0f };
        // Dashes of 6 units on and 4 off, filled as outlines.
        stroke.createDashedStroke (dashes, path, pattern, 2);
        g->fillPath (dashes);
    }
    else
    {
        g->strokePath (path, stroke);
    }
    return path;
}

void PlotCanvas::drawNode (const Panel& p, double hz, double db, const juce::String& label)
{
    const juce::Point<float> c (xOf (hz), yOf (p, juce::jlimit (p.lowDb, p.highDb, db)));
    g->setColour (palette.plot);
    g->fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (c));
    g->setColour (palette.node);
    g->drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (c), 2.0f);
    g->setFont (labelFont (11.0f).boldened());
    // The label goes above the node unless that would leave the panel's top, in which case it goes
    // below.
    const auto above = c.y - 20.0f >= p.area.getY();
    g->drawText (label, juce::Rectangle<float> (c.x - 24.0f, above ? c.y - 20.0f : c.y + 7.0f, 48.0f, 13.0f),
                 juce::Justification::centred);
}

// Entries stack downward from the panel's top-right corner, 17 units apart. Names wider than 360
// units have their box capped at that width.
void PlotCanvas::drawLegend (const Panel& p, const std::vector<std::pair<juce::String, juce::Colour>>& entries)
{
    g->setFont (labelFont (12.0f));
    auto y = p.area.getY() + 8.0f;
    for (const auto& [name, colour] : entries)
    {
        const auto textWidth = juce::jmin (360.0f, g->getCurrentFont().getStringWidthFloat (name) + 4.0f);
        const auto right = p.area.getRight() - 10.0f;
        g->setColour (palette.plot.withAlpha (0.85f));
        g->fillRect (right - textWidth - 30.0f, y - 2.0f, textWidth + 32.0f, 16.0f);
        g->setColour (colour);
        g->fillRect (right - textWidth - 26.0f, y + 5.0f, 18.0f, 3.0f);
        g->setColour (palette.label);
        g->drawText (name, juce::Rectangle<float> (right - textWidth, y - 1.0f, textWidth, 14.0f), juce::Justification::centredLeft);
        y += 17.0f;
    }
}

// Encodes into memory first, so a failed encoding writes nothing. The PNG has the scaled pixel
// size.
juce::Result PlotCanvas::writePng (const juce::File& file) const
{
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (canvas, png))
        return juce::Result::fail ("cannot encode the plot as PNG");
    return SafeFileWriter::write (file, png.getData(), png.getDataSize());
}
