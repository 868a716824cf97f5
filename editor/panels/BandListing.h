#pragma once

#include <juce_core/juce_core.h>

#include "engine/BandLimits.h"

#include <vector>

class WeaverEngine;

// Which bands the band panels show, and the values they show for a band. The band list and the
// console strip both use these, so the two views never disagree about what is shaped.
namespace BandListing
{
// A band is shown when it changes the sound at 0 dB (cut, notch, band-pass, all-pass) or its
// gain is off 0 dB by more than the flat margin; bells and shelves at (near) 0 dB are not.
bool isListed (int type, float gainDb) noexcept;

// Every listed band of the engine, ascending. `out` keeps its capacity, so a steady refresh
// does not allocate.
void listedBands (const WeaverEngine& engine, std::vector<int>& out);

struct BandValues
{
    float gain = 0.0f;
    float q = (float) BandLimits::kDefaultQ;
    int type = 0;
    float slope = 0.0f;

    bool operator== (const BandValues& o) const noexcept
    {
        return gain == o.gain && q == o.q && type == o.type && slope == o.slope;
    }
    bool operator!= (const BandValues& o) const noexcept { return ! (*this == o); }
};

// The band's settings in the engine; the defaults for an index outside 0..120.
BandValues read (const WeaverEngine& engine, int band) noexcept;

// "440 Hz" below 1 kHz, "1.2 kHz" above.
juce::String frequencyText (double hz);
juce::String bandFrequencyText (int band);

// What a slope of 0..1 reads as: 12 to 96 dB/oct.
int slopeDbPerOctave (float slope) noexcept;
} // namespace BandListing

namespace BandListing
{
// "F R E Q": a space after every character but the last, for the small column legends.
juce::String letterSpaced (const juce::String& text);
} // namespace BandListing
