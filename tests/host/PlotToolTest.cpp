// vela-render plot: the response drawn is the response the plug-in's snapshots give (read back
// from the plotted path at 50 of its points), the picture through the built binary has its
// curve, axes and colours where they belong in both styles, and spectra of several inputs plot.

#include "tests/host/HostTestSupport.h"

#include "engine/BandResponseSnapshot.h"
#include "engine/WeaverEngine.h"
#include "plugin/EngineSync.h"
#include "plugin/ParameterIds.h"
#include "tools/vela-render/ParameterTable.h"
#include "tools/vela-render/ResponsePlot.h"

#include <cmath>

using hosttest::builtBundle;
using hosttest::runTool;
using hosttest::scratchFolder;
using hosttest::writeWav;

namespace
{
// Collects the real default of every table entry in table order, so position i in the vector
// matches parameter index i.
std::vector<double> defaults()
{
    std::vector<double> values;
    for (int i = 0; i < ParameterTable::get().size(); ++i)
        values.push_back (ParameterTable::get()[i].defaultValue);
    return values;
}

// Writes a real value at the position that indexOfId gives for the string ID.
void set (std::vector<double>& values, const std::string& id, double v)
{
    values[(size_t) ParamIDs::indexOfId (id)] = v;
}

// The sum in dB of every band's snapshot at f, from an engine of the test's own.
double snapshotSumDb (const std::vector<double>& values, double rate, double f)
{
    // Builds an engine apart from ResponsePlot and feeds it the same real values, so the plotted
    // path is compared with the engine's own snapshots.
    WeaverEngine engine (false, true);
    const auto at = [&] (const std::string& id) { return values[(size_t) ParamIDs::indexOfId (id)]; };
    EngineSync::storeGlobals (engine, EngineSync::globalsFromValues ((float) at ("eqMode"), (float) at ("vintageConsole"),
                                                                     (float) at ("punchySustain"), (float) at ("shelfDip")));
    engine.prepare ({ rate, 512, 2 });
    double sum = 0.0;
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
    {
        // Makes a band from its four real values; the type is truncated to an int.
        EngineSync::Band band { (float) at ("band" + std::to_string (b)), at ("bandQ" + std::to_string (b)),
                                (int) at ("bandType" + std::to_string (b)), (float) at ("bandSlope" + std::to_string (b)) };
        EngineSync::applyBand (engine, b, band, { -1.0f, -1.0, -1.0f });
        // A missing snapshot or a flat band adds nothing, that is 0 dB. Every other band adds
        // 20·log10 of its magnitude, so a magnitude of 2 adds about 6.02 dB, and summing dB
        // multiplies the magnitudes.
        if (const auto s = engine.readBandSnapshot (b); s && ! s->flat)
            sum += 20.0 * std::log10 (s->getMagnitudeAtFrequency (f));
    }
    return sum;
}

juce::Image readPng (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file);
}

// Sums the absolute channel differences on the 0-to-1 scale: 0 for equal colours, 3 for black
// against white. The thresholds below are measured on this sum.
float distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen())
         + std::abs (a.getFloatBlue() - b.getFloatBlue());
}
} // namespace

TEST (PlotTool, ThePlottedCurveIsTheSnapshotsSum)
{
    // In Console mode this mixes a low shelf, a cut bell at Q 4, a boost bell at its default type,
    // and a high cut.
    auto values = defaults();
    set (values, "eqMode", BandLimits::Console);
    set (values, "band20", 5.0);
    set (values, "bandType20", BandLimits::LowShelf);
    set (values, "band53", -7.5);
    set (values, "bandQ53", 4.0);
    set (values, "band90", 9.0);
    set (values, "bandType100", BandLimits::HighCut);
    set (values, "bandSlope100", 0.29);
    const double rate = 48000.0;

    // With ±12 dB more points are clamped and skipped than with ±24 dB, so the check runs under
    // both kinds of clamping.
    for (const double range : { 12.0, 24.0 })
    {
        PlotCanvas::Settings settings;
        settings.scale = 2.0f;
        PlotCanvas canvas (settings);
        const auto response = ResponsePlot::compute (values, rate, 2400);
        const auto path = ResponsePlot::draw (canvas, response, range);
        const auto& panel = canvas.panels().at (0);

        std::vector<juce::Point<float>> points;
        // Takes each path element's (x1, y1) as its point, in drawing order.
        for (juce::Path::Iterator it (path); it.next();)
            points.emplace_back (it.x1, it.y1);
        ASSERT_GE (points.size(), 50u);

        int compared = 0;
        for (int k = 0; k < 50; ++k)
        {
            // Picks 50 points evenly from the first to the last with k × (n - 1) / 49, so k = 0
            // gives point 0 and k = 49 gives point n - 1. For n = 2401, k = 1 picks index 2400 /
            // 49 = 48 by integer division.
            const auto& p = points[(size_t) k * (points.size() - 1) / 49];
            const auto hz = canvas.hzAt (p.x), db = PlotCanvas::dbAt (panel, p.y);
            // Keeps the frequency below half the rate (23995.2 Hz at 48 kHz), so a snapshot is
            // never read at or past Nyquist even where the plot's x axis reaches there.
            const auto expected = snapshotSumDb (values, rate, std::min (hz, 0.4999 * rate));
            if (std::abs (expected) >= range)
                continue;   // clamped at the plot's edge
            EXPECT_NEAR (db, expected, 0.05) << hz << " Hz, range " << range;
            ++compared;
        }
        // At least 40 of the 50 samples must actually be compared, so the skip for clamped points
        // cannot empty the check.
        EXPECT_GE (compared, 40);
    }
}

TEST (PlotTool, TheBinaryDrawsTheCurveAxesAndStyleWhereTheyBelong)
{
    const auto dir = scratchFolder();
    const auto light = dir.getChildFile ("light.png"), dark = dir.getChildFile ("dark.png");
    // Runs the binary once for each style, with band 53 (A4) raised 6 dB at Q 2. A size of 800x400
    // at scale 2 gives the 1600x800 images checked below.
    for (const auto& [file, style] : { std::pair { light, "light" }, std::pair { dark, "dark" } })
    {
        const auto run = runTool ({ "plot", "--plugin", builtBundle().getFullPathName(), "--response", file.getFullPathName(),
                                    "--set", "band53=+6dB", "--set", "bandQ53=2", "--size", "800x400", "--scale", "2",
                                    "--style", style, "--notes", "-q" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    for (const auto& [file, style] : { std::pair { light, PlotCanvas::Style::Light }, std::pair { dark, PlotCanvas::Style::Dark } })
    {
        SCOPED_TRACE (file.getFileName());
        const auto image = readPng (file);
        ASSERT_EQ (image.getWidth(), 1600);
        ASSERT_EQ (image.getHeight(), 800);
        const auto& colours = PlotCanvas::coloursOf (style);
        // The pixel near the top-left corner must carry the style's background colour.
        EXPECT_LT (distance (image.getPixelAt (2, 2), colours.background), 0.02f);

        // The same layout in-process gives the axes.
        PlotCanvas::Settings settings;
        // These settings match the command line, so the layout's coordinates match the picture.
        // Layout units are half a pixel at scale 2, which is why every coordinate below is
        // multiplied by 2.0.
        settings.width = 800;
        settings.height = 400;
        settings.scale = 2.0f;
        settings.noteAxis = true;
        PlotCanvas layout (settings);
        const auto panel = layout.addPanel (-12.0, 12.0, 3.0, "dB", 1.0f);

        // The curve crosses 330 Hz at the bell's played level (at 440 Hz its node sits on it).
        auto values = defaults();
        set (values, "band53", 6.0);
        set (values, "bandQ53", 2.0);
        // The expected height comes from the test's own snapshot sum at 330 Hz, turned into y by
        // the panel's dB mapping and doubled to pixels.
        const auto expectedY = 2.0f * PlotCanvas::yOf (panel, snapshotSumDb (values, 48000.0, 330.0));
        const auto x = juce::roundToInt (2.0f * layout.xOf (330.0));
        // The stroke's centre in that column: the mean of its pixels' centres (a row's centre
        // lies half a pixel below its index).
        double rows = 0.0;
        int count = 0;
        // Scans the panel's pixel rows in column x, skipping 2 pixels at the top and bottom, and
        // averages the rows whose colour lies within 0.15 of the curve colour.
        for (int y = (int) (2.0f * panel.area.getY()) + 2; y < (int) (2.0f * panel.area.getBottom()) - 2; ++y)
            if (distance (image.getPixelAt (x, y), colours.curve) < 0.15f)
            {
                rows += y;
                ++count;
            }
        ASSERT_GT (count, 0);
        // For example, matches at rows 300, 301 and 302 average 301, whose centre is 301.5; that
        // centre must lie within 1.5 pixels of expectedY.
        EXPECT_NEAR (rows / count + 0.5, expectedY, 1.5);

        // Far from the bell the curve lies on 0 dB.
        const auto x50 = juce::roundToInt (2.0f * layout.xOf (50.0));
        // At 50 Hz, well below the bell, the pixel on the 0 dB line must be curve-coloured.
        EXPECT_LT (distance (image.getPixelAt (x50, juce::roundToInt (2.0f * PlotCanvas::yOf (panel, 0.0))), colours.curve), 0.1f);

        // "1k" under the axis and a note name under that: label-coloured pixels in their boxes.
        const auto inked = [&] (double hz, float top)
        {
            int n = 0;
            const auto cx = juce::roundToInt (2.0f * layout.xOf (hz));
            for (int y = juce::roundToInt (2.0f * top); y < juce::roundToInt (2.0f * (top + 12.0f)); ++y)
                for (int xx = cx - 12; xx <= cx + 12; ++xx)
                    n += distance (image.getPixelAt (xx, y), colours.background) > 0.5f ? 1 : 0;
            return n;
        };
        EXPECT_GT (inked (1000.0, panel.area.getBottom() + 3.0f), 10);
        EXPECT_GT (inked (FrequencyTable::noteFrequency (FrequencyTable::C, 5), panel.area.getBottom() + 17.0f), 10);
        // The 700 Hz boxes are the control: at the same heights, where no label is drawn, they
        // must hold no ink at all.
        EXPECT_EQ (inked (700.0, panel.area.getBottom() + 3.0f), 0);    // no label for 700 Hz
        EXPECT_EQ (inked (700.0, panel.area.getBottom() + 17.0f), 0);   // nor a C
    }
}

TEST (PlotTool, SpectraOfSeveralInputsAndOneErrorLineForABadOne)
{
    const auto dir = scratchFolder();
    // Two seconds of stereo noise at 48 kHz from a fixed seed, so every run writes the same files.
    // b.wav is the same noise 6 dB quieter at 44.1 kHz, so the two inputs differ in both level and
    // rate.
    juce::AudioBuffer<float> noise (2, 96000);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, 0.2f * (random.nextFloat() - 0.5f));
    writeWav (dir.getChildFile ("a.wav"), noise, 48000.0);
    noise.applyGain (0.5f);
    writeWav (dir.getChildFile ("b.wav"), noise, 44100.0);
    const auto out = dir.getChildFile ("spectra.png");

    // Output is captured from StdOut, where the summary line checked next is printed.
    const auto run = runTool ({ "plot", "--plugin", builtBundle().getFullPathName(), "--spectrum", out.getFullPathName(),
                                dir.getChildFile ("a.wav").getFullPathName(), dir.getChildFile ("b.wav").getFullPathName(),
                                "--preset", "Vocal - Male Lead", "--style", "dark" },
                              hosttest::Stream::StdOut);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("the spectra of 2 inputs")) << run.output;
    EXPECT_EQ (readPng (out).getWidth(), 1200);

    ASSERT_TRUE (dir.getChildFile ("bad.wav").replaceWithText ("no audio"));
    // Exit 1 is for an input that cannot be read. Exit 2 is for command-line misuse: no input, a
    // non-PNG output, a 10x10 size, or a choice text the parameter lacks, where the message lists
    // the valid choices.
    const struct
    {
        juce::StringArray args;
        const char* mentions;
        int exitCode;
    } cases[] = {
        { { "plot", "--spectrum", out.getFullPathName(), dir.getChildFile ("bad.wav").getFullPathName() }, "bad.wav", 1 },
        { { "plot", "--spectrum", out.getFullPathName() }, "needs at least one input", 2 },
        { { "plot", "--response", dir.getChildFile ("r.jpg").getFullPathName() }, "PNG", 2 },
        { { "plot", "--response", out.getFullPathName(), "--size", "10x10" }, "--size", 2 },
        { { "plot", "--response", out.getFullPathName(), "--set", "eqMode=Loud" }, "Normal | Console", 2 },
    };
    for (const auto& c : cases)
    {
        const auto failed = runTool (c.args);
        EXPECT_EQ (failed.exitCode, c.exitCode) << c.mentions;
        EXPECT_TRUE (failed.output.startsWith ("vela-render: error: ") && failed.output.contains (c.mentions)) << failed.output;
        // trimEnd comes first so that the final newline is not counted as a second line.
        EXPECT_EQ (juce::StringArray::fromLines (failed.output.trimEnd()).size(), 1) << failed.output;
    }
}
