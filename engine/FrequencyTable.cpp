#include "engine/FrequencyTable.h"

#include <cmath>

namespace FrequencyTable
{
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
    return 440.0 * std::pow (2.0, semitones / 12.0);
}
} // namespace FrequencyTable
