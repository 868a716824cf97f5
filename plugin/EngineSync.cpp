/*
 * Turns parameter values into engine settings. Global values are clamped, and the engine only
 * redesigns when a global that shapes the filters actually moved. Band settings are written only
 * when they differ by more than a tolerance. Routing writes each band's bypass and exchanges
 * channels only where they differ.
 */
#include "plugin/EngineSync.h"

#include "engine/BandDesignRules.h"

#include <cmath>

namespace EngineSync
{
namespace
{
// Shelf dip values closer together than this count as unchanged, so float rounding alone does not
// redesign the shelves.
constexpr float kShelfDipTolerance = 1.0e-6f;

bool isShelf (int type) noexcept
{
    return type == BandLimits::LowShelf || type == BandLimits::HighShelf;
}
} // namespace

Globals globalsFromValues (float eqMode, float consoleFlavour, float punchySustain, float shelfDip) noexcept
{
    Globals g;
    // The cast truncates before clamping: a mode value of 1.7 becomes 1, and a negative value
    // becomes 0.
    g.eqMode = juce::jlimit (0, BandLimits::kNumEqModes - 1, (int) eqMode);
    g.consoleFlavour = juce::jlimit (0, BandLimits::kNumConsoleFlavours - 1, (int) consoleFlavour);
    g.punchySustain = juce::jlimit (BandLimits::kMinPunchySustain, BandLimits::kMaxPunchySustain, punchySustain);
    g.shelfDip = juce::jlimit (BandLimits::kMinShelfDip, BandLimits::kMaxShelfDip, shelfDip);
    return g;
}

void storeGlobals (WeaverEngine& engine, const Globals& globals) noexcept
{
    engine.setEqMode (globals.eqMode);
    engine.setConsoleFlavour (globals.consoleFlavour);
    engine.setPunchySustain (globals.punchySustain);
    engine.setShelfDip (globals.shelfDip);
}

bool applyGlobals (WeaverEngine& engine, const Globals& globals) noexcept
{
    const int previousMode = engine.getEqMode();
    const bool modeMoved = globals.eqMode != previousMode;
    const bool flavourMoved = globals.consoleFlavour != engine.getConsoleFlavour();
    const bool dipMoved = std::abs (globals.shelfDip - engine.getShelfDip()) >= kShelfDipTolerance;

    // Punchy sustain is always written, but it never triggers a redesign and does not affect the
    // return value.
    engine.setPunchySustain (globals.punchySustain);
    if (! (modeMoved || flavourMoved || dipMoved))
        return false;

    engine.setEqMode (globals.eqMode);
    engine.setConsoleFlavour (globals.consoleFlavour);
    engine.setShelfDip (globals.shelfDip);
    if (modeMoved || flavourMoved)
    {
        engine.updateTransformerFilter();
        engine.updateGlobalSaturation();
    }

    // An engine that is not prepared stores the new settings and reports the change, but its band
    // coefficients are not recomputed here.
    if (! engine.isPrepared())
        return true;

    // The flavour shapes designs only through Console's Q rule, the dip only Modern's shelves.
    const int mode = engine.getEqMode();
    // A flavour change counts when the engine is entering or leaving Console. When the mode itself
    // moved, modeMoved already covers every band whose design follows the mode.
    const bool flavourCounts = flavourMoved && (mode == BandLimits::Console || previousMode == BandLimits::Console);
    const bool dipCounts = dipMoved && mode == BandLimits::Modern;
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
    {
        const int type = engine.getBandFilterType (band);
        if (((modeMoved || flavourCounts) && BandDesignRules::designFollowsMode (type)) || (dipCounts && isShelf (type)))
            engine.updateFilterCoefficients (band, true);
    }
    return true;
}

void applyBand (WeaverEngine& engine, int band, const Band& settings, const Tolerance& tolerance) noexcept
{
    if (settings.type != engine.getBandFilterType (band))
        engine.setBandFilterType (band, settings.type);
    // A negative tolerance forces the write. Otherwise a setting is written only when it differs
    // by more than the tolerance: with a tolerance of 0.01 dB, a gain of 3.005 against an engine
    // value of 3.0 is not written.
    if (tolerance.gainDb < 0.0f || std::abs (settings.gainDb - engine.getBandGain (band)) > tolerance.gainDb)
        engine.setBandGain (band, settings.gainDb);
    if (tolerance.q < 0.0 || std::abs (settings.q - engine.getBandQ (band)) > tolerance.q)
        engine.setBandQ (band, settings.q);
    if (tolerance.slope < 0.0f || std::abs (settings.slope - engine.getBandSlope (band)) > tolerance.slope)
        engine.setBandSlope (band, settings.slope);
}

void applyRouting (WeaverEngine& engine, const Routing& routing) noexcept
{
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
    {
        // Bypass is written for every band each time; the channel is exchanged only when the
        // engine's current channel differs.
        engine.setBandBypass (band, routing.bypass[(size_t) band]);
        if (engine.getBandChannel (band) != routing.channel[(size_t) band])
            engine.exchangeBandChannel (band, routing.channel[(size_t) band]);
    }
}
} // namespace EngineSync
