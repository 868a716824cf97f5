/*
 * Parses vela-render's command line into RenderOptions in one left-to-right pass. Each option
 * either sets a field or fails with a one-line message. The canonical names of the options seen
 * are collected in a list. After the pass, that list drives the checks on which options must or
 * must not go together. Parameter settings are checked against the plug-in's parameter table while
 * parsing, so a bad ID or out-of-range value stops the run before anything is loaded.
 */
#include "tools/vela-render/RenderOptions.h"

#include "plugin/ParameterText.h"
#include "tools/vela-render/HostedPlugin.h"
#include "tools/vela-render/ParameterTable.h"

#include <cmath>

namespace
{
// value is set to 0 when the text is not a number. Callers must go by the return value, not by
// value.
bool parseNumber (const juce::String& text, double& value)
{
    const auto v = ParameterText::number (text);
    value = v.value_or (0.0);
    return v.has_value();
}

// Splits at the first '=', so "band53=6" gives id "band53" and value text "6". eq <= 0 rejects
// both a missing '=' (-1) and an empty id (0). The pair is appended only after the value parses
// and validates, so a failure leaves values as it was.
juce::Result parseSet (const juce::String& option, const juce::String& arg,
                      std::vector<std::pair<juce::String, double>>& values)
{
    const auto eq = arg.indexOfChar ('=');

    if (eq <= 0)
        return juce::Result::fail (option + " expects ID=VALUE, got \"" + arg + "\"");

    const auto id = arg.substring (0, eq).trim();
    const auto valueText = arg.substring (eq + 1);
    const auto* entry = ParameterTable::get().find (id);

    if (entry == nullptr)
        return juce::Result::fail ("unknown parameter \"" + id + "\" (see --info for the IDs)");

    double value = 0.0;

    if (const auto parsed = ParameterTable::parseValue (*entry, valueText, value); parsed.failed())
        return parsed;

    const auto valid = ParameterTable::validate (*entry, value);

    if (valid.failed())
        return valid;

    values.emplace_back (id, value);
    return juce::Result::ok();
}

// Each comma-separated row is trimmed and lowercased, so " Console" matches "console". The first
// unknown row fails the whole option. Rows before it have already been added to rows.
juce::Result parseModeRows (const juce::String& arg, juce::StringArray& rows)
{
    const auto given = juce::StringArray::fromTokens (arg, ",", {});

    for (auto row : given)
    {
        row = row.trim().toLowerCase();

        if (! RenderOptions::modeMenuRows().contains (row))
            return juce::Result::fail ("--editor-mode takes menu rows separated by commas, each one of: "
                                       + RenderOptions::modeMenuRows().joinIntoString (", "));
        rows.add (row);
    }

    return juce::Result::ok();
}
} // namespace

// editorTypeReadout stores an index into this list, so its order must stay in step with the
// session that reads it.
const juce::StringArray& RenderOptions::readouts()
{
    static const juce::StringArray names { "select", "gain", "slope", "q", "mix" };
    return names;
}

const juce::StringArray& RenderOptions::modeMenuRows()
{
    static const juce::StringArray rows { "normal", "console", "british", "american", "air",
                                          "punchy", "modern", "master-clean", "master-tube" };
    return rows;
}

// Returns at the first failure. Fields set by earlier arguments stay in options.
juce::Result RenderOptions::parse (const juce::StringArray& args, RenderOptions& options)
{
    // Options that take one value may be given once ("-i" and "--input" are one option).
    juce::StringArray given;
    // Records an option's canonical name and fails the second time it is seen. given is also what
    // the cross-option checks after the loop consult.
    const auto once = [&given] (const juce::String& option) -> juce::Result
    {
        if (given.contains (option))
            return juce::Result::fail ("option " + option + " given twice");
        given.add (option);
        return juce::Result::ok();
    };
    // Maps short forms onto long ones, so "-q --quiet" counts as the same option twice.
    const auto canonical = [] (const juce::String& n) -> juce::String
    {
        if (n == "-i") return "--input";
        if (n == "-o") return "--output";
        if (n == "-h") return "--help";
        if (n == "-q") return "--quiet";
        return n;
    };

    // i can also be advanced inside the value lambda and in the --editor branch when an option
    // consumes the following argument.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Options take their value as the next argument or after "=".
        auto name = arg;
        juce::String inlineValue;
        auto hasInlineValue = false;

        // Only long options split at the first '='. "--set=band53=6" gives name "--set" and value
        // "band53=6". A short form such as "-o=x" stays whole and ends up as an unknown option.
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            name = arg.upToFirstOccurrenceOf ("=", false, false);
            inlineValue = arg.fromFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // Without an inline value it takes the next argument, whatever it looks like. "-o --quiet"
        // thus names the output file "--quiet", and that argument is not parsed as an option.
        auto value = [&] (juce::String& out) -> juce::Result
        {
            if (hasInlineValue)
                out = inlineValue;
            else if (i + 1 < args.size())
                out = args[++i];
            else
                return juce::Result::fail ("option " + name + " needs a value");

            // An empty value names no file, preset or setting: refused rather than ignored.
            if (out.trim().isEmpty())
                return juce::Result::fail ("option " + name + " needs a value, got an empty one");

            return juce::Result::ok();
        };

        // A value that is present but not numeric fails with the option's name and the text given.
        auto number = [&] (double& out) -> juce::Result
        {
            juce::String text;
            auto r = value (text);

            if (r.failed())
                return r;

            if (! parseNumber (text, out))
                return juce::Result::fail ("option " + name + " needs a number, got \"" + text + "\"");

            return juce::Result::ok();
        };

        juce::Result r = juce::Result::ok();

        // These names are exempt from the once-only rule. --set and --editor-automate are
        // repeatable, a bare "-" is an input path, and inputs may be given several times.
        if (name.startsWith ("-") && name != "--set" && name != "--editor-automate" && name != "-" && name != "-i"
            && name != "--input")
            if (const auto twice = once (canonical (name)); twice.failed())
                return twice;

        if (name == "-h" || name == "--help")
            options.showHelp = true;
        else if (name == "--info")
            options.showInfo = true;
        else if (name == "--list-presets")
            options.listPresets = true;
        else if (name == "--plugin")
            r = value (options.bundlePath);
        else if (name == "-i" || name == "--input")
        {
            // Inputs bypass once but are still recorded as "--input", so the checks below see a
            // bare or -i input alike.
            juce::String path;
            r = value (path);
            given.addIfNotAlreadyThere ("--input");
            options.inputPaths.add (path);
        }
        else if (name == "-o" || name == "--output")
            r = value (options.outputPath);
        else if (name == "--state")
            r = value (options.statePath);
        else if (name == "--save-state")
            r = value (options.saveStatePath);
        else if (name == "--preset")
            r = value (options.preset);
        else if (name == "--set")
        {
            juce::String setting;
            r = value (setting);

            if (r.wasOk())
                r = parseSet (name, setting, options.parameterValues);
        }
        else if (name == "--editor-automate")
        {
            juce::String setting;
            r = value (setting);

            if (r.wasOk())
                r = parseSet (name, setting, options.editorAutomation);
        }
        else if (name == "--editor-type")
        {
            juce::String what;
            r = value (what);
            // The readout is matched case-insensitively ("Gain:6" is accepted). TEXT keeps its
            // case. Its allowed characters exclude ':', so only one colon can appear.
            const auto readout = what.upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
            const auto text = what.fromFirstOccurrenceOf (":", false, false);

            if (r.wasOk() && (! what.containsChar (':') || ! readouts().contains (readout) || text.isEmpty()
                              || ! text.containsOnly ("0123456789.+-# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ/%")))
                r = juce::Result::fail ("--editor-type takes READOUT:TEXT, READOUT one of " + readouts().joinIntoString (", ")
                                        + " and TEXT what a user would type");
            else if (r.wasOk())
            {
                // Stored as an index into readouts().
                options.editorTypeReadout = readouts().indexOf (readout);
                options.editorTypeText = text;
            }
        }
        else if (name == "--editor-find")
        {
            juce::String band;
            r = value (band);
            // Only digits, 12..108 inclusive. "7" and "-20" both fail.
            if (r.wasOk() && (! band.containsOnly ("0123456789") || band.isEmpty() || band.getIntValue() < 12 || band.getIntValue() > 108))
                r = juce::Result::fail ("--editor-find takes a band from 12 to 108");
            else if (r.wasOk())
                options.editorFindBand = band.getIntValue();
        }
        else if (name == "--editor-keys")
        {
            juce::String keys;
            r = value (keys);
            // Keys are split at commas, then trimmed, and empty ones dropped. "ctrl+z, ,Up" gives
            // two keys, and a value of only commas fails.
            if (r.wasOk())
                options.editorKeys = juce::StringArray::fromTokens (keys, ",", {});
            options.editorKeys.trim();
            options.editorKeys.removeEmptyStrings();
            if (r.wasOk() && options.editorKeys.isEmpty())
                r = juce::Result::fail ("--editor-keys takes keys separated by commas, such as ctrl+z");
        }
        else if (name == "--editor-mode")
        {
            juce::String rows;
            r = value (rows);

            if (r.wasOk())
                r = parseModeRows (rows, options.editorModeRows);
        }
        else if (name == "--rate")
        {
            // 8000..384000 Hz inclusive. The default of 0 (meaning the input's rate) is kept when
            // --rate is not given.
            r = number (options.sampleRate);

            if (r.wasOk() && (options.sampleRate < 8000.0 || options.sampleRate > 384000.0))
                r = juce::Result::fail ("--rate must lie between 8000 and 384000 Hz");
        }
        else if (name == "--block")
        {
            double block = 0.0;
            r = number (block);

            // 1..65536 and whole, so "512" passes and "512.5" fails.
            if (r.wasOk() && (block < 1.0 || block > 65536.0 || block != std::floor (block)))
                r = juce::Result::fail ("--block must be a whole number from 1 to 65536");

            options.blockSize = (int) block;
        }
        else if (name == "--editor")
        {
            // The count is optional. It is taken inline, or from the next argument only if that
            // argument is all digits. "--editor 3" opens three times, while "--editor in.wav"
            // opens once and leaves in.wav to be read as an input.
            options.editorCycles = 1;
            juce::String count;

            if (hasInlineValue)
                count = inlineValue;
            else if (i + 1 < args.size() && args[i + 1].containsOnly ("0123456789") && args[i + 1].isNotEmpty())
                count = args[++i];

            if (count.isNotEmpty())
            {
                // At most four digits and at least 1, so 1..9999. "0" and "10000" fail, and "0005"
                // gives 5.
                if (! count.containsOnly ("0123456789") || count.length() > 4 || count.getIntValue() < 1)
                    r = juce::Result::fail ("--editor takes a count from 1 to 9999");
                else
                    options.editorCycles = count.getIntValue();
            }
        }
        else if (name == "--editor-snapshot")
        {
            r = value (options.editorSnapshot);
        }
        else if (name == "--editor-drag")
        {
            juce::String bandAndLevel;
            r = value (bandAndLevel);

            if (r.wasOk())
            {
                const auto band = bandAndLevel.upToFirstOccurrenceOf (":", false, false).trim();
                const auto db = bandAndLevel.fromFirstOccurrenceOf (":", false, false).trim();
                // An unparsable level becomes NaN, and NaN fails the range test below because
                // every comparison with it is false.
                const auto level = ParameterText::number (db).value_or (std::nan (""));

                // The band must be 0..120 in at most three digits, and the level -12..12 dB
                // inclusive. "53:-6" is accepted, "53" and "121:0" are not.
                if (! bandAndLevel.containsChar (':') || band.isEmpty() || ! band.containsOnly ("0123456789")
                    || band.length() > 3 || band.getIntValue() > 120 || ! (level >= -12.0 && level <= 12.0))
                    r = juce::Result::fail ("--editor-drag takes BAND:DB, a band from 0 to 120 and a level from -12 to 12 dB");
                else
                {
                    options.editorDragBand = band.getIntValue();
                    options.editorDragDb = level;
                }
            }
        }
        else if (name == "--format")
        {
            r = value (options.outputFormat);
            // Lowercased before the check, so "WAV" is accepted and stored as "wav".
            options.outputFormat = options.outputFormat.trim().toLowerCase();
            if (r.wasOk() && options.outputFormat != "wav" && options.outputFormat != "aiff" && options.outputFormat != "flac")
                r = juce::Result::fail ("--format takes wav, aiff or flac");
        }
        else if (name == "--bits")
        {
            double bits = 0.0;
            r = number (bits);
            // Only exactly 16, 24 or 32; "24.0" parses to 24 and passes.
            if (r.wasOk() && bits != 16.0 && bits != 24.0 && bits != 32.0)
                r = juce::Result::fail ("--bits takes 16, 24 or 32");
            options.outputBits = (int) bits;
        }
        else if (name == "--dither")
        {
            juce::String kind;
            r = value (kind);
            kind = kind.trim().toLowerCase();
            if (r.wasOk() && kind != "none" && kind != "tpdf")
                r = juce::Result::fail ("--dither takes none or tpdf");
            // Setting the optional records that --dither was given. An untouched optional is how
            // later code tells the default apart.
            options.dither = kind == "tpdf";
        }
        else if (name == "--no-latency-compensation")
            options.compensateLatency = false;
        else if (name == "--tail")
        {
            juce::String tail;
            r = value (tail);

            // "auto" leaves tailSeconds at its default of -1. Any other value must be a number in
            // 0..600.
            if (r.wasOk() && tail.trim() != "auto")
            {
                if (! parseNumber (tail, options.tailSeconds) || options.tailSeconds < 0.0 || options.tailSeconds > 600.0)
                    r = juce::Result::fail ("--tail takes auto or a number of seconds from 0 to 600");
            }
        }
        else if (name == "--allow-short")
            options.allowShortInput = true;
        else if (name == "--progress")
            options.progress = Progress::Always;
        else if (name == "-q" || name == "--quiet")
            options.progress = Progress::Never;
        else if (name.startsWith ("-") && name != "-")
            r = juce::Result::fail ("unknown option " + name + " (see --help)");
        else if (arg.trim().isEmpty())
            r = juce::Result::fail ("an empty argument where an input file was expected");
        else
        {
            // A bare argument is an input, recorded under "--input" just as -i is.
            given.addIfNotAlreadyThere ("--input");
            options.inputPaths.add (arg);
        }

        if (r.failed())
            return r;
    }

    // What goes together: an editor session, an information run and a render are three things.
    const auto has = [&given] (const char* option) { return given.contains (option); };
    const auto rendering = has ("--output");

    // Each editor sub-option needs --editor on the same command line.
    if (has ("--editor-snapshot") && ! has ("--editor"))
        return juce::Result::fail ("--editor-snapshot goes with --editor");
    if (has ("--editor-drag") && ! has ("--editor"))
        return juce::Result::fail ("--editor-drag goes with --editor");
    if (has ("--editor-mode") && ! has ("--editor"))
        return juce::Result::fail ("--editor-mode goes with --editor");
    if (has ("--editor-type") && ! has ("--editor"))
        return juce::Result::fail ("--editor-type goes with --editor");
    if (has ("--editor-find") && ! has ("--editor"))
        return juce::Result::fail ("--editor-find goes with --editor");
    if (has ("--editor-keys") && ! has ("--editor"))
        return juce::Result::fail ("--editor-keys goes with --editor");
    // --editor-automate is never entered into given because it is repeatable, so its presence is
    // read from the collected values.
    if (! options.editorAutomation.empty() && ! has ("--editor"))
        return juce::Result::fail ("--editor-automate goes with --editor");

    // --info, --list-presets and --editor each exclude the other two and every render option,
    // including inputs and -o.
    for (const auto* session : { "--info", "--list-presets", "--editor" })
    {
        if (! has (session))
            continue;
        for (const auto* other : { "--info", "--list-presets", "--editor", "--output", "--input", "--tail",
                                   "--allow-short", "--no-latency-compensation", "--format", "--bits", "--dither" })
            if (juce::String (other) != session && has (other))
                return juce::Result::fail (juce::String (session) + " does not go with " + other);
    }

    if (has ("--progress") && has ("--quiet"))
        return juce::Result::fail ("--progress does not go with -q");

    // These options only shape a render, so they need -o.
    for (const auto* renderOnly : { "--tail", "--allow-short", "--no-latency-compensation", "--format", "--bits", "--dither" })
        if (has (renderOnly) && ! rendering)
            return juce::Result::fail (juce::String (renderOnly) + " goes with -o (a render)");
    // --allow-short concerns reading a truncated input, so the built-in demo cannot use it.
    if (has ("--allow-short") && ! has ("--input"))
        return juce::Result::fail ("--allow-short goes with an input file");
    // Two or more inputs rendering to one file are refused. outputIsFolder may consult the file
    // system here.
    if (options.inputPaths.size() > 1 && rendering && ! options.outputIsFolder())
        return juce::Result::fail ("several inputs write into a folder: give -o DIR/");
    if (has ("--format") && rendering && ! options.outputIsFolder())
        return juce::Result::fail ("--format goes with a folder output (-o DIR/); a file's extension names its format");

    return juce::Result::ok();
}

// An empty path is never a folder. A trailing '/' counts without looking at the disk. Otherwise
// the resolved path must be an existing directory, so "out" that is a folder counts and a new
// "out" does not.
bool RenderOptions::outputIsFolder() const
{
    if (outputPath.isEmpty())
        return false;
    if (outputPath.endsWithChar ('/'))
        return true;
    return HostedPlugin::resolvePath (outputPath).isDirectory();
}

// The raw string is returned as written, so its layout is what --help prints.
juce::String RenderOptions::getUsage()
{
    return R"(usage: vela-render [options] [INPUT] -o OUTPUT.wav|.aiff|.flac
       vela-render [options] INPUT... -o DIR/ [--format wav|aiff|flac]
       vela-render [--plugin BUNDLE] --info
       vela-render [--plugin BUNDLE] --editor [N] [--editor-snapshot FILE.png] [--editor-drag BAND:DB]
                   [--editor-mode ROW[,ROW...]] [--editor-automate ID=VALUE] [--editor-type READOUT:TEXT]
                   [--editor-keys KEY[,KEY...]] [--editor-find BAND] [--save-state FILE]
       vela-render match --reference REF --source SRC [options]   (see vela-render match --help)
       vela-render resonances FILE [--top N] [--json]
       vela-render plot --response OUT.png [options]              (see vela-render plot --help)
       vela-render plot --spectrum OUT.png INPUT... [options]

Renders audio through the VELA EQ Obsidian VST3 plug-in (loaded from its bundle, as a host
would) and writes WAV, AIFF or FLAC. Without an input file it renders a built-in demo:
4 s of pink noise, then an 8 s sine sweep from 20 Hz to 20 kHz.

  --plugin BUNDLE      the .vst3 bundle (default: ~/.vst3/VELA EQ Obsidian.vst3)
  --info               print identity, buses, latency and every parameter (ID, name,
                       default and range), then exit
  -i, --input FILE     input WAV, AIFF, FLAC or Ogg Vorbis (mono or stereo, any rate); may
                       also be given bare; several inputs need a folder output
  -o, --output FILE|DIR/
                       output file, its format by its extension: .wav (no extension: WAV
                       too), .aiff or .aif, .flac; or a folder (ending in / or existing)
                       that gets one file per input, same name, the format's extension;
                       an input that cannot be read is reported and skipped, the others
                       are written, and the exit status is 1
  --format wav|aiff|flac
                       with a folder output: the format of the files (default wav)
  --bits 16|24|32      bit depth: WAV 16, 24 or 32 (float, the default); AIFF and FLAC
                       16 or 24 (the default)
  --dither none|tpdf   16- and 24-bit output is dithered with TPDF noise of +-1 LSB by
                       default; samples beyond full scale are always reported (count and
                       peak): clipped in 16 and 24 bits, kept in 32-bit float
  --state FILE         load a plug-in state block (as saved with --save-state) first
  --preset NAME|FILE   apply a factory preset by name or a .wrenpreset file
  --list-presets       list the factory presets, then exit
  --set ID=VALUE       set a parameter by ID to a real value, e.g. --set band53=6
                       --set bandType53=3, or to what --info shows: --set mix=50%
                       --set band53=-3dB --set bandSlope53=24dB/oct --set eqMode=Console
                       --set bandType53="Low Shelf" (repeatable; applied after --state
                       and --preset); a type set without its band's Q brings the
                       type's starting Q (0.707 for shelves, cuts and passes, 4.318
                       for bells and notches), as the editor's type menu does
  --save-state FILE    write the plug-in's state after all settings are applied
  --rate HZ            processing and output rate (default: the input's, 48000 for the
                       demo); a file at another rate is resampled first
  --block N            block size (default 512)
  --no-latency-compensation
                       keep the plug-in's delay in the output instead of removing it
  --tail auto|SECONDS  how long to go on after the input ends (default auto: until the
                       sound has died away, as long as the plug-in says it rings);
                       --tail 0 keeps the input's length
  --allow-short        render an input file cut short (its header promises more than it
                       holds) as far as it goes, with a warning
  --progress, -q/--quiet
                       always / never show progress (default: on a terminal for inputs
                       longer than 20 s)
  --editor [N]         open the plug-in's editor in a window on the X display while audio
                       plays through it, then close it; N times (default 1)
  --editor-snapshot FILE.png
                       with --editor: write what the window shows, on the first opening
  --editor-drag BAND:DB
                       with --editor: on the first opening, drag band BAND's node on the
                       graph to DB dB with the X pointer, then print the gain the host reads
  --editor-mode ROW[,ROW...]
                       with --editor: on the first opening, click the mode control and
                       the menu row ROW with the X pointer, for each ROW in turn (normal,
                       console, british, american, air, punchy, modern, master-clean,
                       master-tube), then print the mode and flavour the host reads
  --editor-automate ID=VALUE
                       with --editor: on the first opening, after the pointer's work, the
                       host sets the parameter as automation would (repeatable)
  --editor-type READOUT:TEXT
                       with --editor: then click a knob readout (select, gain, slope, q,
                       mix), type TEXT with the X keyboard and press Return, and print the
                       selected band's settings and the mix the host reads
  --editor-keys KEY[,KEY...]
                       with --editor: then press these keys in the window (ctrl+z,
                       ctrl+shift+z, ctrl+y, Up, Down, Left, Right, Prior, Next, Delete)
                       and print the same
  --editor-find BAND    with --editor: the audio holds a steady tone at BAND's note; click FIND,
                       wait for the tone's marker, click it, and print the band's settings
                       the host then reads
                       (--save-state with --editor writes the state after the session;
                       --editor-snapshot is taken after all of the above)
  -h, --help           this text
)";
}
