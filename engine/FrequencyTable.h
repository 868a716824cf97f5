#pragma once

#include <optional>
#include <string>

// Equal-tempered note naming, sharps only, A4 = 440 Hz, and the equaliser's bands on those
// notes: the one place a band's pitch is worked out (band <-> frequency <-> note name <-> nearest
// band). Plain C++, so that the engine, the analysis, the editor and the tools that only host the
// built plug-in all count the same bands.
namespace FrequencyTable
{
enum NoteName : int
{
    C = 0, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B
};

inline constexpr const char* kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The equaliser's bands: one per semitone from E0 (band 0) to E10 (band 120).
inline constexpr int kNumBands = 12 * 10 + 1;
// A4 (440 Hz) is 53 semitones above E0.
inline constexpr int kA4Band = 53;
inline constexpr double kA4Hz = 440.0;

// Note name followed by the octave in plain base ten ("C#4", "E0", "B-1").
std::string noteToString (NoteName note, int octave);

// Equal-tempered frequency of a note, A4 = 440 Hz.
double noteFrequency (NoteName note, int octave);

// The centre frequency of a band; any integer counts, so bands beyond the ends name the notes
// that continue the scale.
double bandFrequency (int band) noexcept;

// A band's note and octave (E and 0 for band 0, A and 4 for band 53), and its name ("A4").
NoteName bandNote (int band) noexcept;
int bandOctave (int band) noexcept;
std::string bandName (int band);

// The band nearest a frequency in pitch, unclamped: below 0 or above 120 for frequencies outside
// the equaliser's range; nothing for a frequency that is not a positive finite number. A
// frequency halfway between two bands goes to the lower one.
std::optional<int> nearestBand (double hz) noexcept;

// The same, brought into 0..120; 0 for a frequency that is not a positive number.
int nearestBandWithin (double hz) noexcept;
} // namespace FrequencyTable
