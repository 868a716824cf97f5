/*
 * Implements the `match` subcommand. It parses the arguments into an Options value, analyses the
 * reference and the source into per-semitone long-term levels, and fits the band gains with
 * MatchFit. Unless quiet, it prints the band table and the residual, then turns the fit into a
 * MatchSound. That sound is written as a preset, as a plug-in state, or both. The state path is
 * the only one that loads the plug-in, and the preset is always written first, so a failure while
 * saving the state leaves an already written preset in place.
 */
#include "tools/vela-render/MatchCommand.h"

#include "analysis/AudioFileSpectrum.h"
#include "analysis/MatchFit.h"
#include "engine/BandLimits.h"
#include "engine/WeaverEngine.h"
#include "plugin/ParameterIds.h"
#include "plugin/ParameterText.h"
#include "plugin/SafeFileWriter.h"
#include "plugin/match/MatchSound.h"
#include "presets/PresetFile.h"
#include "tools/vela-render/CommandLine.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/PresetApplier.h"
#include "tools/vela-render/StateFile.h"

#include <iostream>
#include <optional>

using CommandLine::fail;

namespace
{
// Everything `parse` reads. `fit` is handed unchanged to MatchFit::match, so fields that no option
// sets keep MatchFit::Settings' own defaults.
struct Options
{
    juce::String reference, source, saveState, savePreset, bundle;
    MatchFit::Settings fit;
    SemitoneAnalyser::Channel channel = SemitoneAnalyser::Channel::Mid;
    // 0 means "not given": `run` then uses the source's rate clamped to 44100..192000.
    double rate = 0.0;   // the rate the result will play at; the source's when not given
    bool quiet = false;
};

// A number within [lo, hi], or nothing.
std::optional<double> numberWithin (const juce::String& text, double lo, double hi)
{
    // Both bounds are inclusive, and a NaN fails both comparisons, so it is rejected too. For
    // example, "100" within 0..100 passes, while "100.5" gives nothing.
    const auto v = ParameterText::number (text);
    return v && *v >= lo && *v <= hi ? v : std::nullopt;
}

// Walks args from index 1, skipping args[0]. A later occurrence of an option overwrites an earlier
// one, and the required-option checks run only after the loop, so options may come in any order.
juce::Result parse (const juce::StringArray& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& name = args[i];
        // Consumes the next argument by advancing `i`, so a value is never read again as an option
        // name. At the end of the list it yields an empty string without advancing.
        const auto value = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        // Used only by the path options. The other options reject an empty value through their own
        // number or keyword checks.
        const auto needs = [&] (const juce::String& v) { return v.isEmpty() ? juce::Result::fail (name + " needs a value; see vela-render match --help")
                                                                            : juce::Result::ok(); };

        if (name == "--reference" || name == "--source" || name == "--save-state" || name == "--save-preset" || name == "--plugin")
        {
            const auto v = value();
            if (auto r = needs (v); r.failed())
                return r;
            (name == "--reference" ? o.reference : name == "--source" ? o.source : name == "--save-state" ? o.saveState
             : name == "--save-preset" ? o.savePreset : o.bundle) = v;
        }
        else if (name == "--amount")
        {
            // The "%" is trimmed first, so "50%" and "50" both give an amount of 0.5.
            const auto x = numberWithin (value().trimCharactersAtEnd ("%"), 0.0, 100.0);
            if (! x)
                return juce::Result::fail ("--amount takes a percentage from 0 to 100");
            o.fit.amount = *x / 100.0;
        }
        else if (name == "--smooth")
        {
            const auto v = value();
            if (v == "none")
                o.fit.smoothing = MatchFit::Smoothing::None;
            else if (v == "1/6")
                o.fit.smoothing = MatchFit::Smoothing::SixthOctave;
            else if (v == "1/3")
                o.fit.smoothing = MatchFit::Smoothing::ThirdOctave;
            else
                return juce::Result::fail ("--smooth takes none, 1/6 or 1/3");
        }
        else if (name == "--low" || name == "--high")
        {
            // A value of 0 is allowed; the low/high ordering check after the loop applies only
            // when both limits are above 0.
            const auto x = numberWithin (value(), 0.0, 100000.0);
            if (! x)
                return juce::Result::fail (name + " takes a frequency in Hz");
            (name == "--low" ? o.fit.lowHz : o.fit.highHz) = *x;
        }
        else if (name == "--channel")
        {
            const auto v = value();
            if (v != "mid" && v != "side")
                return juce::Result::fail ("--channel takes mid or side");
            o.channel = v == "side" ? SemitoneAnalyser::Channel::Side : SemitoneAnalyser::Channel::Mid;
        }
        else if (name == "--rate")
        {
            // This is the same range that `run` clamps the source's rate into when --rate is
            // absent.
            const auto x = numberWithin (value(), 44100.0, 192000.0);
            if (! x)
                return juce::Result::fail ("--rate takes a sample rate from 44100 to 192000");
            o.rate = *x;
        }
        else if (name == "-q" || name == "--quiet")
            o.quiet = true;
        else
            return juce::Result::fail ("unknown option for match: " + name + "; see vela-render match --help");
    }

    if (o.reference.isEmpty() || o.source.isEmpty())
        return juce::Result::fail ("match needs --reference FILE and --source FILE; see vela-render match --help");
    // Equal limits fail too: --low 200 --high 200 leaves no band between them.
    if (o.fit.lowHz > 0.0 && o.fit.highHz > 0.0 && o.fit.lowHz >= o.fit.highHz)
        return juce::Result::fail ("--low must lie below --high");
    return juce::Result::ok();
}

// Positive gains get an explicit sign and all gains get one decimal. For example, 3 prints "+3.0",
// 0 prints "0.0", -2 prints "-2.0", and 0.04 prints "+0.0".
juce::String gainText (float g)
{
    return (g > 0.0f ? "+" : "") + juce::String (g, 1);
}

} // namespace

namespace MatchCommand
{
juce::String getUsage()
{
    return R"(usage: vela-render match --reference REF --source SRC [options]

Learns the long-term spectrum, one value per semitone band, of a reference and of a source (WAV,
AIFF, FLAC or Ogg Vorbis; mono or stereo), fits all 121 bands so that the equaliser turns the
source's spectrum into the reference's (the overall level aside), and prints the bands and the
expected residual. The result plays in Normal mode, every band a bell.

  --amount PCT        how much of the fitted curve to apply, 0..100 (default 100)
  --smooth none|1/6|1/3
                      smooth the target over a sixth or a third of an octave (default none)
  --low HZ, --high HZ bands below or above stay flat
  --channel mid|side  what is analysed of a stereo file (default mid, L+R)
  --rate HZ           the sample rate the result will play at (default the source's)
  --save-state FILE   write the plug-in's state with the result (loads with --state); this
                      loads the plug-in (--plugin BUNDLE, default the installed one)
  --save-preset FILE  write the result as a preset file
  -q, --quiet         print nothing but errors
)";
}

int run (const juce::StringArray& args)
{
    // Help is checked before parsing, so --help works without the otherwise required --reference
    // and --source.
    if (CommandLine::printedHelp (args, getUsage()))
        return 0;

    Options o;
    // Argument errors exit with status 2; analysis and file errors below use fail's default
    // status.
    if (const auto parsed = parse (args, o); parsed.failed())
        return fail (parsed.getErrorMessage(), 2);

    AudioFileSpectrum::Result reference, source;
    // Both files are analysed with the same channel choice, and relative paths resolve against the
    // working directory.
    if (const auto r = AudioFileSpectrum::analyse (HostedPlugin::resolvePath (o.reference), o.channel, reference); r.failed())
        return fail ("reference: " + r.getErrorMessage());
    if (const auto r = AudioFileSpectrum::analyse (HostedPlugin::resolvePath (o.source), o.channel, source); r.failed())
        return fail ("source: " + r.getErrorMessage());

    // The source's own rate is clamped, so a 22050 Hz source is fitted at 44100 Hz, while a 48000
    // Hz source stays at 48000.
    const auto rate = o.rate > 0.0 ? o.rate : juce::jlimit (44100.0, 192000.0, source.sampleRate);
    const auto fit = MatchFit::match (reference.levelsDb, source.levelsDb, rate, o.fit);
    // With no active band, every gain would be unconstrained, so the command stops rather than
    // writing a result.
    if (fit.target.numActive == 0)
        return fail ("the reference and the source share no band with audio in it (within the limits)");

    if (! o.quiet)
    {
        std::cout << "reference " << juce::String (reference.countedSeconds, 1) << " s, source "
                  << juce::String (source.countedSeconds, 1) << " s counted; level difference "
                  << juce::String (fit.target.levelOffsetDb, 1) << " dB removed; fitted at " << rate << " Hz\n";
        std::cout << "band  note      Hz     gain  target  curve\n";
        for (int b = 0; b < MatchFit::kNumBands; ++b)
        {
            // The band table is indexed by the same band number as the fit's arrays, so each row
            // lines up with gains[b] and curve[b].
            const auto& info = WeaverEngine::getBandTable()[(size_t) b];
            std::cout << juce::String (b).paddedLeft (' ', 4) << "  " << juce::String (info.name).paddedRight (' ', 4)
                      << (info.frequency < 100.0 ? juce::String (info.frequency, 1) : juce::String (juce::roundToInt (info.frequency))).paddedLeft (' ', 8)
                      << gainText (fit.gains[(size_t) b]).paddedLeft (' ', 9)
                      << (fit.target.active[(size_t) b] ? gainText ((float) (fit.target.db[(size_t) b] * o.fit.amount)) : juce::String ("-")).paddedLeft (' ', 8)
                      << gainText ((float) fit.curve[(size_t) b]).paddedLeft (' ', 7) << "\n";
        }
        std::cout << "expected residual: " << juce::String (fit.residualRmsDb, 2) << " dB rms, "
                  << juce::String (fit.residualMaxDb, 2) << " dB at most, over " << fit.target.numActive << " bands\n";
    }

    // One sound serves both outputs, so the preset and the state carry the same settings.
    const auto sound = MatchSound::fromFit (fit);
    if (o.savePreset.isNotEmpty())
    {
        const auto file = HostedPlugin::resolvePath (o.savePreset);
        // The preset is named after the file, so saving to "bright.xml" names it "bright".
        const auto preset = PresetFile::encode (sound, file.getFileNameWithoutExtension(), "User");
        if (const auto r = SafeFileWriter::write (file, preset->toString()); r.failed())
            return fail (r.getErrorMessage());
    }

    if (o.saveState.isNotEmpty())
    {
        juce::String error;
        // The plug-in is loaded only here, so a preset-only run needs no installed bundle.
        auto plugin = HostedPlugin::loadBundle (o.bundle.isNotEmpty() ? HostedPlugin::resolvePath (o.bundle) : HostedPlugin::getDefaultBundle(), error);
        if (plugin == nullptr)
            return fail (error);
        if (const auto r = PresetApplier::applyToPlugin (sound, *plugin); r.failed())
            return fail (r.getErrorMessage());
        // The plug-in's own block is written, without the host's wrapping.
        if (const auto r = StateFile::write (HostedPlugin::resolvePath (o.saveState), plugin->getPluginState()); r.failed())
            return fail (r.getErrorMessage());
    }
    return 0;
}
} // namespace MatchCommand
