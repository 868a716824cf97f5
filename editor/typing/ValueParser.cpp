#include "editor/typing/ValueParser.h"

#include "engine/BandLimits.h"
#include "engine/FrequencyTable.h"

#include <cmath>
#include <optional>

namespace ValueParser
{
namespace
{
constexpr int kA4Band = 53; // band 0 is E0; A4 is 53 semitones above

// A plain decimal number with an optional sign; the whole text must be the number.
std::optional<double> number (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("+-0123456789.") || t.indexOfAnyOf ("+-", 1) >= 0
        || t.indexOfChar ('.') != t.lastIndexOfChar ('.') || ! t.containsAnyOf ("0123456789"))
        return std::nullopt;
    const auto v = t.getDoubleValue();
    return std::isfinite (v) ? std::optional<double> (v) : std::nullopt;
}

// The text without a trailing unit (any of `units`, matched case-insensitively).
juce::String withoutUnit (juce::String text, std::initializer_list<const char*> units)
{
    text = text.trim();
    for (const auto* unit : units)
        if (text.endsWithIgnoreCase (unit))
            return text.dropLastCharacters ((int) std::strlen (unit)).trim();
    return text;
}

// "A4", "C#3", "Db5", "bb2", "E-1": the frequency of that equal-tempered note.
std::optional<double> note (const juce::String& text)
{
    const auto t = text.trim();
    if (t.length() < 2)
        return std::nullopt;

    static const int semitoneOf[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (t[0]);
    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    int semitone = semitoneOf[letter - 'A'];
    auto rest = t.substring (1);
    if (rest.startsWithChar ('#'))
        ++semitone, rest = rest.substring (1);
    else if (rest.startsWithChar ('b') && rest.length() > 1)
        --semitone, rest = rest.substring (1);

    if (rest.isEmpty() || ! rest.containsOnly ("-0123456789") || rest.lastIndexOfChar ('-') > 0 || rest == "-")
        return std::nullopt;
    const auto octave = rest.getIntValue();
    if (octave < -1 || octave > 10)
        return std::nullopt;

    const auto fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow (2.0, fromA4 / 12.0);
}

std::optional<double> frequency (const juce::String& text)
{
    if (const auto n = note (text))
        return n;

    auto t = withoutUnit (text, { "hz" });
    double scale = 1.0;
    if (t.endsWithIgnoreCase ("k"))
        scale = 1000.0, t = t.dropLastCharacters (1);
    const auto v = number (t);
    if (! v || *v <= 0.0)
        return std::nullopt;
    return *v * scale;
}

Result clampTo (double value, double lo, double hi)
{
    const auto clamped = juce::jlimit (lo, hi, value);
    return { true, clamped != value, clamped };
}
} // namespace

Result parse (Kind kind, const juce::String& text)
{
    switch (kind)
    {
        case Kind::Gain:
            if (const auto v = number (withoutUnit (text, { "db" })))
                return clampTo (*v, BandLimits::kMinGainDb, BandLimits::kMaxGainDb);
            return {};

        case Kind::Frequency:
            if (const auto hz = frequency (text))
            {
                const auto band = nearestBand (*hz);
                return { true, band < 0 || band >= BandLimits::kNumBands,
                         (double) juce::jlimit (0, BandLimits::kNumBands - 1, band) };
            }
            return {};

        case Kind::Q:
            if (const auto v = number (text))
                return clampTo (*v, BandLimits::kMinQ, BandLimits::kMaxQ);
            return {};

        case Kind::Slope:
            if (const auto v = number (withoutUnit (text, { "db/octave", "db/oct", "db/o", "db" })))
            {
                const auto r = clampTo (*v, BandLimits::kMinSlopeDbPerOct, BandLimits::kMaxSlopeDbPerOct);
                return { true, r.clamped,
                         (r.value - BandLimits::kMinSlopeDbPerOct) / (BandLimits::kMaxSlopeDbPerOct - BandLimits::kMinSlopeDbPerOct) };
            }
            return {};

        case Kind::Mix:
            if (const auto v = number (withoutUnit (text, { "%" })))
            {
                const auto r = clampTo (*v, 0.0, 100.0);
                return { true, r.clamped, r.value / 100.0 };
            }
            return {};
    }
    return {};
}

juce::String noteName (int band)
{
    const auto fromC0 = 4 + band;
    return FrequencyTable::noteToString ((FrequencyTable::NoteName) (fromC0 % 12), fromC0 / 12);
}

double bandFrequency (int band)
{
    return 440.0 * std::pow (2.0, (band - kA4Band) / 12.0);
}

int nearestBand (double hz)
{
    return kA4Band + (int) std::lround (12.0 * std::log2 (hz / 440.0));
}
} // namespace ValueParser
