#include "engine/WeaverEngine.h"

namespace
{
WeaverEngine::BandTable buildBandTable()
{
    WeaverEngine::BandTable table {};
    int index = 0;
    for (int octave = 0; octave <= 10; ++octave)
    {
        const int first = octave == 0 ? FrequencyTable::E : FrequencyTable::C;
        const int last = octave == 10 ? FrequencyTable::E : FrequencyTable::B;
        for (int n = first; n <= last; ++n)
        {
            const auto note = static_cast<FrequencyTable::NoteName> (n);
            table[(size_t) index++] = { note, octave, FrequencyTable::noteFrequency (note, octave),
                                        FrequencyTable::noteToString (note, octave) };
        }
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
    return (type >= 0 && type < BandLimits::kNumFilterTypes) ? names[type] : names[0];
}
