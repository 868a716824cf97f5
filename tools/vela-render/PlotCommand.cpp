/*
 * Implements the plot subcommand. run prints help if asked, parses the arguments into Options, has
 * PluginSettings::prepare read the state and preset files, then calls exactly one of plotResponse
 * or plotSpectrum. Both load the plug-in with the settings applied, draw onto a PlotCanvas and
 * write it as PNG. The response plot is computed from the plug-in's real parameter values at one
 * rate. The spectrum plot measures each input's band levels before and after rendering it through
 * the plug-in, and draws both plus their difference in two stacked panels.
 */
#include "tools/vela-render/PlotCommand.h"

#include "analysis/AudioFileSpectrum.h"
#include "engine/WeaverEngine.h"
#include "plugin/ParameterText.h"
#include "tools/vela-render/CommandLine.h"
#include "tools/vela-render/AudioOutputFile.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/OfflineRenderer.h"
#include "tools/vela-render/ParameterTable.h"
#include "tools/vela-render/PluginSettings.h"
#include "tools/vela-render/ResponsePlot.h"
#include "tools/vela-render/WavFileSource.h"

#include <cmath>
#include <iostream>

using CommandLine::fail;

namespace
{
// What parse collects: response and spectrum are output paths, of which parse lets exactly one be
// set; bundle is the --plugin path and inputs the positional files.
struct Options
{
    juce::String response, spectrum, bundle;
    juce::StringArray inputs;
    PluginSettings settings;
    PlotCanvas::Settings canvas;
    double rangeDb = 12.0;
    double rate = 48000.0;
    bool quiet = false;
};


// Skips args[0] and reads one argument per step, though an option may also consume the next one.
// Every option except the repeatable --set may appear once. After the loop come the rules that tie
// options together.
juce::Result parse (const juce::StringArray& args, Options& o)
{
    juce::StringArray given;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto name = args[i].upToFirstOccurrenceOf ("=", false, false);
        // Only long options take NAME=VALUE. A positional argument holding '=' still starts
        // without '-', so it is added to inputs whole.
        const bool inlineValue = args[i].startsWith ("--") && args[i].containsChar ('=');
        const auto value = [&]() -> juce::String
        {
            if (inlineValue)
                return args[i].fromFirstOccurrenceOf ("=", false, false);
            // With no inline value, the next argument is consumed even if it looks like an option,
            // so "--title --notes" titles the plot "--notes". At the end of args the value is
            // empty.
            return i + 1 < args.size() ? args[++i] : juce::String();
        };
        // The duplicate check uses the name before '=', so "--style=dark" and "--style light"
        // count as the same option.
        if (name.startsWith ("-") && name != "--set")
        {
            if (given.contains (name))
                return juce::Result::fail ("option " + name + " given twice");
            given.add (name);
        }

        // These five take a non-blank string; the nested conditional picks the field it is stored
        // in.
        if (name == "--response" || name == "--spectrum" || name == "--plugin" || name == "--state" || name == "--preset")
        {
            const auto v = value();
            if (v.trim().isEmpty())
                return juce::Result::fail ("option " + name + " needs a value");
            (name == "--response" ? o.response : name == "--spectrum" ? o.spectrum : name == "--plugin" ? o.bundle
             : name == "--state" ? o.settings.statePath : o.settings.preset) = v;
        }
        else if (name == "--set")
        {
            const auto v = value();
            const auto id = v.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto* entry = ParameterTable::get().find (id);
            double real = 0.0;
            if (! v.containsChar ('=') || entry == nullptr)
                return juce::Result::fail ("--set takes ID=VALUE with one of the plug-in's IDs (see vela-render --info), got \"" + v + "\"");
            // The text after the first '=' is parsed against the entry, then range-checked. Values
            // keep command-line order, which applyTo replays.
            if (auto r = ParameterTable::parseValue (*entry, v.fromFirstOccurrenceOf ("=", false, false), real); r.failed())
                return r;
            if (auto r = ParameterTable::validate (*entry, real); r.failed())
                return r;
            o.settings.parameterValues.emplace_back (id, real);
        }
        else if (name == "--range")
        {
            // A trailing "dB" is trimmed, so "6dB" and "6" both read 6. The negated test also
            // rejects NaN.
            const auto db = ParameterText::number (value().trim().trimCharactersAtEnd ("dB"));
            if (! db || ! (*db >= 1.0 && *db <= 48.0))
                return juce::Result::fail ("--range takes a level from 1 to 48 dB (the plot shows plus and minus that)");
            o.rangeDb = *db;
        }
        else if (name == "--style")
        {
            const auto v = value().trim().toLowerCase();
            if (v != "light" && v != "dark")
                return juce::Result::fail ("--style takes light or dark");
            o.canvas.style = v == "dark" ? PlotCanvas::Style::Dark : PlotCanvas::Style::Light;
        }
        else if (name == "--size")
        {
            const auto v = value().trim().toLowerCase();
            const auto w = v.upToFirstOccurrenceOf ("x", false, false), h = v.fromFirstOccurrenceOf ("x", false, false);
            // Both sides must be bare digits, so signs, decimals or spaces around the x fail.
            // Input is lowercased first, so "1600X900" gives width 1600 and height 900.
            if (! v.containsChar ('x') || w.isEmpty() || h.isEmpty() || ! w.containsOnly ("0123456789") || ! h.containsOnly ("0123456789")
                || w.getIntValue() < 400 || w.getIntValue() > 4000 || h.getIntValue() < 250 || h.getIntValue() > 3000)
                return juce::Result::fail ("--size takes WIDTHxHEIGHT in points, from 400x250 to 4000x3000");
            o.canvas.width = w.getIntValue();
            o.canvas.height = h.getIntValue();
        }
        else if (name == "--scale")
        {
            const auto v = value().trim();
            if (v != "1" && v != "2" && v != "3")
                return juce::Result::fail ("--scale takes 1, 2 or 3 (pixels per point)");
            o.canvas.scale = (float) v.getIntValue();
        }
        else if (name == "--rate")
        {
            const auto rate = ParameterText::number (value());
            if (! rate || *rate < 8000.0 || *rate > 384000.0)
                return juce::Result::fail ("--rate must lie between 8000 and 384000 Hz");
            o.rate = *rate;
        }
        else if (name == "--notes")
            o.canvas.noteAxis = true;
        else if (name == "--title")
            o.canvas.title = value();
        else if (name == "-q" || name == "--quiet")
            o.quiet = true;
        else if (name.startsWith ("-"))
            return juce::Result::fail ("unknown option for plot: " + args[i] + "; see vela-render plot --help");
        else
            o.inputs.add (args[i]);
    }

    // Equal emptiness means both or neither was given; either case fails.
    if (o.response.isEmpty() == o.spectrum.isEmpty())
        return juce::Result::fail ("plot takes either --response OUT.png or --spectrum OUT.png INPUT...");
    if (o.response.isNotEmpty() && ! o.inputs.isEmpty())
        return juce::Result::fail ("--response draws the settings alone: no input files (\"" + o.inputs[0] + "\")");
    if (o.spectrum.isNotEmpty() && o.inputs.isEmpty())
        return juce::Result::fail ("--spectrum needs at least one input file");
    // Checked through given, because o.rate already holds the 48000 default.
    if (o.spectrum.isNotEmpty() && given.contains ("--rate"))
        return juce::Result::fail ("--rate goes with --response; a spectrum is measured at each input's own rate");
    for (const auto& out : { o.response, o.spectrum })
        if (out.isNotEmpty() && ! out.endsWithIgnoreCase (".png"))
            return juce::Result::fail ("plots are written as PNG: name the file .png, not \"" + out + "\"");
    return juce::Result::ok();
}

// Uses --plugin or the default bundle. Returns null with error set if loading fails or the
// settings don't apply. prepare() must have run first.
std::unique_ptr<HostedPlugin> loadPlugin (const Options& o, juce::String& error)
{
    const auto bundle = o.bundle.isNotEmpty() ? HostedPlugin::resolvePath (o.bundle) : HostedPlugin::getDefaultBundle();
    auto plugin = HostedPlugin::loadBundle (bundle, error);
    if (plugin == nullptr)
        return {};
    if (const auto r = o.settings.applyTo (*plugin); r.failed())
    {
        error = r.getErrorMessage();
        return {};
    }
    return plugin;
}

// The input through the plug-in into a temporary float file, then its spectrum.
juce::Result spectrumAfter (HostedPlugin& plugin, const juce::File& input, AudioFileSpectrum::Result& after)
{
    juce::String error, warning;
    auto source = WavFileSource::open (input, false, error, warning);
    if (source == nullptr)
        return juce::Result::fail (error);

    // The temporary file is deleted when temp leaves scope, after the analysis below has read it.
    const juce::TemporaryFile temp (".wav");
    AudioOutputFile::Format format;
    auto output = AudioOutputFile::create (temp.getFile(), format, source->getSampleRate(), source->getNumChannels(), error);
    if (output == nullptr)
        return juce::Result::fail (error);

    OfflineRenderer::Settings settings;
    // No time after the input's end is asked for.
    settings.tailSeconds = 0.0;
    OfflineRenderer::Stats stats;
    if (auto r = OfflineRenderer::render (plugin, *source, *output, settings, stats); r.failed())
        return r;
    source.reset();
    if (auto r = output->commit(); r.failed())
        return r;
    // Same Mid channel as the "before" analysis, so the two sets of levels compare band by band.
    return AudioFileSpectrum::analyse (temp.getFile(), SemitoneAnalyser::Channel::Mid, after);
}

int plotResponse (const Options& o)
{
    juce::String error;
    auto plugin = loadPlugin (o, error);
    if (plugin == nullptr)
        return fail (error);

    PlotCanvas canvas (o.canvas);
    // The third argument is the image width in pixels: 1200 points at scale 2 gives 2400.
    const auto response = ResponsePlot::compute (PluginSettings::readRealValues (*plugin), o.rate,
                                                 juce::roundToInt ((float) o.canvas.width * o.canvas.scale));
    ResponsePlot::draw (canvas, response, o.rangeDb);
    const auto file = HostedPlugin::resolvePath (o.response);
    if (const auto r = canvas.writePng (file); r.failed())
        return fail (r.getErrorMessage());
    if (! o.quiet)
        std::cout << "wrote " << file.getFullPathName() << ": the response of " << response.shaped.size() << " shaped bands at "
                  << o.rate << " Hz, " << canvas.image().getWidth() << "x" << canvas.image().getHeight() << " pixels" << std::endl;
    return 0;
}

// Every input must analyse and render; the first failure aborts the whole plot, naming that
// input's path.
int plotSpectrum (const Options& o)
{
    juce::String error;
    auto plugin = loadPlugin (o, error);
    if (plugin == nullptr)
        return fail (error);

    struct Curve
    {
        juce::String name;
        std::vector<double> before, after;
    };
    std::vector<Curve> curves;
    std::vector<double> hz;
    // The x positions: each engine band's frequency, in table order, shared by every curve.
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        hz.push_back (WeaverEngine::getBandTable()[(size_t) b].frequency);

    for (const auto& path : o.inputs)
    {
        const auto file = HostedPlugin::resolvePath (path);
        AudioFileSpectrum::Result before, after;
        auto r = AudioFileSpectrum::analyse (file, SemitoneAnalyser::Channel::Mid, before);
        if (r.wasOk())
            r = spectrumAfter (*plugin, file, after);
        if (r.failed())
            return fail (path + ": " + r.getErrorMessage());

        Curve c { file.getFileName(), {}, {} };
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        {
            // Band powers are mean squares: a full-scale sine reads -3 dBFS.
            c.before.push_back (before.levelsDb[(size_t) b]);
            c.after.push_back (after.levelsDb[(size_t) b]);
        }
        curves.push_back (std::move (c));
    }

    // Levels: from 90 dB under the loudest band to a little over it, on a 10 dB grid.
    double top = -200.0;
    // Starting at -200 means only levels above -200 dBFS can raise the top.
    for (const auto& c : curves)
        for (size_t b = 0; b < c.before.size(); ++b)
            top = std::max ({ top, c.before[b], c.after[b] });
    // Keeps the loudest band at least 3 dB under a 10 dB grid line. For example, top -14 gives
    // ceil(-1.1) * 10 = -10, so the panel spans -100 to -10 dBFS; top -8.4 gives ceil(-0.54) * 10
    // = 0.
    const auto high = std::ceil ((top + 3.0) / 10.0) * 10.0;

    PlotCanvas canvas (o.canvas);
    const auto spectra = canvas.addPanel (high - 90.0, high, 10.0, "dBFS", 0.66f);
    // Grid step by range: up to 6 dB gives 2, up to 12 gives 6, above that 12. The default 12
    // draws -12 to +12 with lines every 6 dB.
    const auto differences = canvas.addPanel (-o.rangeDb, o.rangeDb, o.rangeDb <= 6.0 ? 2.0 : o.rangeDb <= 12.0 ? 6.0 : 12.0, "dB", 0.34f);
    // Called after both panels exist, since it draws each panel's grid.
    canvas.drawFrame();

    std::vector<std::pair<juce::String, juce::Colour>> legend;
    const auto& series = canvas.colours().series;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        // Colours repeat once there are more inputs than series colours.
        const auto colour = series[i % series.size()];
        std::vector<double> difference;
        for (size_t b = 0; b < curves[i].before.size(); ++b)
            difference.push_back (curves[i].after[b] - curves[i].before[b]);
        // Before is dashed, faded and thinner; after is solid. The difference uses the same colour
        // in the lower panel.
        canvas.drawCurve (spectra, hz, curves[i].before, colour.withMultipliedAlpha (0.55f), 1.2f, {}, {}, true);
        canvas.drawCurve (spectra, hz, curves[i].after, colour, 1.8f);
        canvas.drawCurve (differences, hz, difference, colour, 1.8f);
        legend.emplace_back (curves[i].name, colour);
    }
    // A closing legend line in the label colour explains the line styles.
    legend.emplace_back ("dashed: before, solid: after; below: after - before", canvas.colours().label);
    canvas.drawLegend (spectra, legend);

    const auto file = HostedPlugin::resolvePath (o.spectrum);
    if (const auto r = canvas.writePng (file); r.failed())
        return fail (r.getErrorMessage());
    if (! o.quiet)
        std::cout << "wrote " << file.getFullPathName() << ": the spectra of " << curves.size() << " input"
                  << (curves.size() == 1 ? "" : "s") << " before and after the settings" << std::endl;
    return 0;
}
} // namespace

namespace PlotCommand
{
juce::String getUsage()
{
    return R"(usage: vela-render plot --response OUT.png [settings] [picture options] [--rate HZ]
       vela-render plot --spectrum OUT.png INPUT... [settings] [picture options]

--response draws what the settings do: the composite response the plug-in plays (as its graph
draws it), each shaped band's own fill, and the shaped bands' nodes with their note names.
--spectrum plays each input (WAV, AIFF, FLAC or Ogg Vorbis) through the plug-in and draws its
long-term spectrum on the semitone grid before (dashed) and after (solid), one colour per
input, and below it the difference after - before.

settings, applied in this order:
  --state FILE         a plug-in state block (as vela-render --save-state writes it)
  --preset NAME|FILE   a factory preset by name or a .wrenpreset file
  --set ID=VALUE       a parameter, as for rendering (repeatable)
  --plugin BUNDLE      the .vst3 bundle (default: ~/.vst3/VELA EQ Obsidian.vst3)

picture options:
  --range DB           the level axis spans -DB to +DB (default 12); for --spectrum, the
                       difference panel's
  --style light|dark   light for print (the default), or the editor's dark colours
  --size WxH           in points (default 1200x600)
  --scale 1|2|3        pixels per point (default 1)
  --notes              name every C under the frequency axis
  --title TEXT         a title over the plot
  --rate HZ            the rate the response is computed at (default 48000): near the
                       top of the band the response depends on it
  -q, --quiet          print nothing on success
)";
}

int run (const juce::StringArray& args)
{
    if (CommandLine::printedHelp (args, getUsage()))
        return 0;

    Options o;
    if (const auto r = parse (args, o); r.failed())
        return fail (r.getErrorMessage(), 2);
    // Reads the state and preset files before any plug-in loads, so a bad file fails first.
    if (const auto r = o.settings.prepare(); r.failed())
        return fail (r.getErrorMessage());
    return o.response.isNotEmpty() ? plotResponse (o) : plotSpectrum (o);
}
} // namespace PlotCommand
