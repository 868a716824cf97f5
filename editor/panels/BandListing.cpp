/*
 * Decides which engine bands the band panels show and turns band values into the text they
 * display. listedBands filters every band through isListed, read copies one band's settings into a
 * BandValues, and the text helpers format frequency, slope and legends.
 */
#include "editor/panels/BandListing.h"

#include "engine/WeaverEngine.h"

#include <cmath>

namespace BandListing
{
bool isListed (int type, float gainDb) noexcept
{
    // Any type ordered after HighShelf is listed at any gain; a bell or shelf is listed only when
    // its gain is outside ±kFlatGainDb.
    return type > BandLimits::HighShelf || std::abs (gainDb) > BandLimits::kFlatGainDb;
}

void listedBands (const WeaverEngine& engine, std::vector<int>& out)
{
    // Clearing keeps capacity, so the caller's reserved vector is refilled without reallocating.
    out.clear();

    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        if (isListed (engine.getBandFilterType (b), engine.getBandGain (b)))
            out.push_back (b);
}

BandValues read (const WeaverEngine& engine, int band) noexcept
{
    if (band < 0 || band >= WeaverEngine::kNumBands)
        return {};

    return { engine.getBandGain (band), (float) engine.getBandQ (band), engine.getBandFilterType (band),
             engine.getBandSlope (band) };
}

juce::String frequencyText (double hz)
{
    // 440 gives "440 Hz" and 1234 gives "1.2 kHz"; 999.6 rounds to "1000 Hz", since the switch
    // tests the unrounded value.
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    return juce::String (hz / 1000.0, 1) + " kHz";
}

juce::String bandFrequencyText (int band)
{
    if (band < 0 || band >= WeaverEngine::kNumBands)
        return {};

    return frequencyText (WeaverEngine::getBandTable()[(size_t) band].frequency);
}

int slopeDbPerOctave (float slope) noexcept
{
    return juce::roundToInt (BandLimits::slopeDbPerOctave (slope));
}
} // namespace BandListing

namespace BandListing
{
juce::String letterSpaced (const juce::String& text)
{
    juce::String result;

    // "FREQ" becomes "F R E Q"; an empty text stays empty.
    for (int i = 0; i < text.length(); ++i)
    {
        if (i > 0)
            result << ' ';

        result << text[i];
    }

    return result;
}
} // namespace BandListing
