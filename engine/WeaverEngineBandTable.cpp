/*
 * Builds the per-band table of note, octave, frequency and name once, on the first getBandTable
 * call, which later calls share; also maps filter type numbers to names.
 */
#include "engine/WeaverEngine.h"

namespace
{
WeaverEngine::BandTable buildBandTable()
{
    WeaverEngine::BandTable table {};
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
    {
        table[(size_t) band] = { FrequencyTable::bandNote (band), FrequencyTable::bandOctave (band),
                                 FrequencyTable::bandFrequency (band), FrequencyTable::bandName (band) };
    }
    return table;
}
} // namespace

const WeaverEngine::BandTable& WeaverEngine::getBandTable()
{
    // Function-local static: thread-safe construction, retried if construction throws.
    static const BandTable table = buildBandTable();
    return table;
}

const char* WeaverEngine::getFilterTypeName (int type)
{
    const auto& names = BandLimits::kFilterTypeNames;
    // Out-of-range types, such as -1, get the first name instead of indexing past the array.
    return (type >= 0 && type < BandLimits::kNumFilterTypes) ? names[type] : names[0];
}
