/*
 * Runs the resonances subcommand. It parses one FILE with --top and --json, decodes the file
 * through AudioFileSpectrum and prints the ResonanceFinder's candidates as a padded table or a
 * JSON array. The finder is built inside the decode's first callback, which receives the sample
 * rate. The second callback pushes each block of left and right samples into it. Band names and
 * frequencies come from WeaverEngine's band table, indexed by each candidate's band.
 */
#include "tools/vela-render/ResonancesCommand.h"

#include "analysis/AudioFileSpectrum.h"
#include "analysis/ResonanceFinder.h"
#include "engine/WeaverEngine.h"
#include "tools/vela-render/CommandLine.h"
#include "tools/vela-render/HostedPlugin.h"

#include <iostream>

using CommandLine::fail;

namespace
{
} // namespace

namespace ResonancesCommand
{
juce::String getUsage()
{
    return R"(usage: vela-render resonances FILE [--top N] [--json]

Lists the notes that ring through a whole audio file (WAV, AIFF, FLAC or Ogg Vorbis): bands that
stand at least 6 dB over the median of the octave around them in at least 60 % of the file's
100 ms steps, strongest first (at most 8). A band more than 60 dB under the loudest one or under
-100 dBFS never counts.

  --top N     list at most N (1 to 8)
  --json      print one JSON array of objects with the keys band, note, hz, prominence_db and
              persistence (0 to 1); empty when nothing rings
)";
}

int run (const juce::StringArray& args)
{
    if (CommandLine::printedHelp (args, getUsage()))
        return 0;

    juce::String path;
    int top = ResonanceFinder::kMaxCandidates;
    bool json = false;
    // Starts at 1 because args[0] is the word "resonances" itself.
    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--top")
        {
            // --top as the last argument yields an empty value that fails the check below; ++i
            // consumes the value so it is never taken for the path.
            const auto v = i + 1 < args.size() ? args[++i].trim() : juce::String();
            // The digit test rejects forms such as -3, +4 or 2.5 that getIntValue would still turn
            // into a number; "12" passes it but exceeds the maximum.
            if (v.isEmpty() || ! v.containsOnly ("0123456789") || v.getIntValue() < 1 || v.getIntValue() > ResonanceFinder::kMaxCandidates)
                return fail ("--top takes a number from 1 to 8", 2);
            top = v.getIntValue();
        }
        else if (args[i].startsWith ("-"))
            return fail ("unknown option for resonances: " + args[i] + "; see vela-render resonances --help", 2);
        else if (path.isEmpty())
            path = args[i];
        else
            return fail ("resonances takes one file", 2);
    }
    if (path.isEmpty())
        return fail ("resonances needs a file; see vela-render resonances --help", 2);

    std::unique_ptr<ResonanceFinder> finder;
    const auto decoded = AudioFileSpectrum::decode (HostedPlugin::resolvePath (path),
                                                    [&] (double rate, int) { finder = std::make_unique<ResonanceFinder> (rate, 0.0); },
                                                    [&] (const float* l, const float* r, int n) { finder->push (l, r, n); });
    if (decoded.failed())
        return fail (decoded.getErrorMessage());

    // Keeps the first top candidates in the order the finder returns them.
    auto found = finder->candidates();
    if ((int) found.size() > top)
        found.resize ((size_t) top);

    if (json)
    {
        juce::Array<juce::var> list;
        for (const auto& c : found)
        {
            // The var made from this object below takes the reference, so the raw new is owned
            // once it is added to the list.
            auto* o = new juce::DynamicObject();
            const auto& info = WeaverEngine::getBandTable()[(size_t) c.band];
            o->setProperty ("band", c.band);
            o->setProperty ("note", juce::String (info.name));
            // Rounded for output: hz to 2 decimals, prominence to 1, persistence to 2, e.g. 0.8333
            // becomes 0.83.
            o->setProperty ("hz", std::round (info.frequency * 100.0) / 100.0);
            o->setProperty ("prominence_db", std::round (c.prominenceDb * 10.0) / 10.0);
            o->setProperty ("persistence", std::round (c.persistence * 100.0) / 100.0);
            list.add (juce::var (o));
        }
        // An empty result prints an empty JSON array and still exits 0.
        std::cout << juce::JSON::toString (juce::var (list), true) << std::endl;
        return 0;
    }

    if (found.empty())
    {
        // The step count lets a reader tell a silent file from one where nothing stands out.
        std::cout << "nothing rings (" << finder->ticksCounted() << " steps of 100 ms above -60 dBFS)" << std::endl;
        return 0;
    }
    // Header widths match the padded columns below: 4, 4, 10, 12 and 13 characters with two-space
    // gaps.
    std::cout << "band  note        Hz  prominence  persistence\n";
    for (const auto& c : found)
    {
        const auto& info = WeaverEngine::getBandTable()[(size_t) c.band];
        // Persistence prints as a whole percentage, e.g. 0.834 as 83 %; frequency and prominence
        // keep one decimal.
        std::cout << juce::String (c.band).paddedLeft (' ', 4) << "  " << juce::String (info.name).paddedRight (' ', 4)
                  << juce::String (info.frequency, 1).paddedLeft (' ', 10)
                  << (juce::String (c.prominenceDb, 1) + " dB").paddedLeft (' ', 12)
                  << (juce::String (juce::roundToInt (c.persistence * 100.0f)) + " %").paddedLeft (' ', 13) << "\n";
    }
    return 0;
}
} // namespace ResonancesCommand
