#pragma once

#include "analysis/SemitoneAnalyser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// How far one semitone spectrum is from another over sixths of an octave (two semitones,
// triangular, around each band), the overall level aside (the median difference): the measure
// the match is held to.
struct SixthOctaveComparison
{
    double worstDb = 0.0, rmsDb = 0.0;

    using Levels = std::array<double, SemitoneAnalyser::kNumBands>;

    static Levels sixthOctaves (const Levels& db)
    {
        Levels out {};
        for (int b = 1; b + 1 < SemitoneAnalyser::kNumBands; ++b)
        {
            const auto p = [&] (int k) { return std::pow (10.0, db[(size_t) k] / 10.0); };
            out[(size_t) b] = 10.0 * std::log10 (0.5 * p (b - 1) + p (b) + 0.5 * p (b + 1));
        }
        return out;
    }

    static SixthOctaveComparison of (const Levels& wantedDb, const Levels& gotDb, double loHz = 40.0, double hiHz = 16000.0)
    {
        const auto wanted = sixthOctaves (wantedDb), got = sixthOctaves (gotDb);
        std::vector<double> difference;
        for (int b = 1; b + 1 < SemitoneAnalyser::kNumBands; ++b)
        {
            const auto f = FrequencyTable::bandFrequency (b);
            if (f >= loHz && f <= hiHz)
                difference.push_back (got[(size_t) b] - wanted[(size_t) b]);
        }
        auto sorted = difference;
        std::sort (sorted.begin(), sorted.end());
        const double level = sorted[sorted.size() / 2];
        SixthOctaveComparison c;
        double sumSquares = 0.0;
        for (const auto d : difference)
        {
            c.worstDb = std::max (c.worstDb, std::abs (d - level));
            sumSquares += (d - level) * (d - level);
        }
        c.rmsDb = std::sqrt (sumSquares / (double) difference.size());
        return c;
    }
};
