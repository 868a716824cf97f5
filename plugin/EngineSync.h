#pragma once

#include "engine/WeaverEngine.h"

#include <array>
#include <cstdint>

// The one way settings reach a WeaverEngine, in the order its designs depend on: the EQ mode and
// console flavour first, then the colouration stage (transformer, then saturation) once, then the
// band designs; within a band the filter type before its Q, because moving a band to a cut
// resets its Q. The processor (audio thread), the preset manager and the editor (message thread)
// all go through here. Nothing here allocates on an engine without snapshots.
namespace EngineSync
{
struct Globals
{
    int eqMode = BandLimits::Normal;
    int consoleFlavour = BandLimits::British;
    float punchySustain = BandLimits::kDefaultPunchySustain;
    float shelfDip = BandLimits::kDefaultShelfDip;

    bool operator== (const Globals& o) const noexcept
    {
        return eqMode == o.eqMode && consoleFlavour == o.consoleFlavour && punchySustain == o.punchySustain && shelfDip == o.shelfDip;
    }
};

// Globals from the parameters' real values: the stepped ones by their integer part, sustain and
// dip clamped to their ranges.
Globals globalsFromValues (float eqMode, float consoleFlavour, float punchySustain, float shelfDip) noexcept;

// Stores the globals alone, for an engine about to be prepared: prepare() runs the colouration
// updates and every band's design itself.
void storeGlobals (WeaverEngine& engine, const Globals& globals) noexcept;

// Brings the engine's globals in step. A mode or flavour change updates the colouration once,
// however many of the two moved; then only the bands whose design follows what moved are
// redesigned. Returns true when anything but the sustain moved.
bool applyGlobals (WeaverEngine& engine, const Globals& globals) noexcept;

struct Band
{
    float gainDb = BandLimits::kDefaultGainDb;
    double q = BandLimits::kDefaultQ;
    int type = BandLimits::Bell;
    float slope = BandLimits::kDefaultSlope;
};

// How far the engine's value may sit from the wanted one before it is written. A negative
// tolerance always writes (a value still ramping).
struct Tolerance
{
    float gainDb = 0.0f;
    double q = 0.0;
    float slope = 0.0f;
};

// Type, then gain, Q and slope, each written only when it moved past its tolerance.
void applyBand (WeaverEngine& engine, int band, const Band& settings, const Tolerance& tolerance) noexcept;

// Per band: where it plays and whether it is bypassed. Not parameters: the state carries them as
// two root properties (plugin/RoutingState.h).
struct Routing
{
    enum Channel : std::uint8_t { Both = 0, SideOnly = 1, MidOnly = 2 };

    std::array<std::uint8_t, WeaverEngine::kNumBands> channel {};
    std::array<bool, WeaverEngine::kNumBands> bypass {};

    bool operator== (const Routing& o) const noexcept { return channel == o.channel && bypass == o.bypass; }
};

// Every band's routing and bypass, through the engine's atomics (safe while audio runs).
void applyRouting (WeaverEngine& engine, const Routing& routing) noexcept;
} // namespace EngineSync
