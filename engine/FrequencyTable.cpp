#include "engine/FrequencyTable.h"

#include <cmath>

namespace FrequencyTable
{
namespace
{
// Band 0 is E0, four semitones above C0.
constexpr int kSemitonesFromC0ToBand0 = 4;
// Halfway between two bands is a tie up to rounding: a margin far below a semitone keeps such
// ties with the lower band.
constexpr double kTieMarginSemitones = 1.0e-8;
} // namespace

std::string noteToString (NoteName note, int octave)
{
    const int n = static_cast<int> (note);
    std::string name = (n >= 0 && n < 12) ? kNoteNames[n] : "?";
    return name + std::to_string (octave);
}

double noteFrequency (NoteName note, int octave)
{
    // MIDI-style semitone count relative to A4 (octave 4, note 9 -> 57).
    const double semitones = 12.0 * octave + static_cast<int> (note) - 57.0;
    return kA4Hz * std::pow (2.0, semitones / 12.0);
}

double bandFrequency (int band) noexcept
{
    return kA4Hz * std::pow (2.0, (band - kA4Band) / 12.0);
}

int bandOctave (int band) noexcept
{
    const int fromC0 = band + kSemitonesFromC0ToBand0;
    return fromC0 >= 0 ? fromC0 / 12 : -((11 - fromC0) / 12);
}

NoteName bandNote (int band) noexcept
{
    return static_cast<NoteName> (band + kSemitonesFromC0ToBand0 - 12 * bandOctave (band));
}

std::string bandName (int band)
{
    return noteToString (bandNote (band), bandOctave (band));
}

std::optional<int> nearestBand (double hz) noexcept
{
    if (! (hz > 0.0) || ! std::isfinite (hz))
        return std::nullopt;
    const double semitones = 12.0 * std::log2 (hz / kA4Hz);
    return kA4Band + (int) std::ceil (semitones - 0.5 - kTieMarginSemitones);
}

int nearestBandWithin (double hz) noexcept
{
    const int band = nearestBand (hz).value_or (0);
    return band < 0 ? 0 : (band >= kNumBands ? kNumBands - 1 : band);
}
} // namespace FrequencyTable
