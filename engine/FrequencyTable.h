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

// The equaliser's bands: one per semitone from E0 (band 0) to E10 (band 120). Declared here, in
// plain C++, so that the engine, the parameters and the tools that only host the built plug-in
// all count the same bands.
inline constexpr int kNumBands = 12 * 10 + 1;

// Note name followed by the octave in plain base ten ("C#4", "E0", "B-1").
std::string noteToString (NoteName note, int octave);

// Equal-tempered frequency of a note, A4 = 440 Hz.
double noteFrequency (NoteName note, int octave);
} // namespace FrequencyTable
