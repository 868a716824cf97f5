#pragma once

#include <string>

// Equal-tempered note naming, sharps only, A4 = 440 Hz.
namespace FrequencyTable
{
enum NoteName : int
{
    C = 0, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B
};

inline constexpr const char* kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Note name followed by the octave in plain base ten ("C#4", "E0", "B-1").
std::string noteToString (NoteName note, int octave);

// Equal-tempered frequency of a note, A4 = 440 Hz.
double noteFrequency (NoteName note, int octave);
} // namespace FrequencyTable
