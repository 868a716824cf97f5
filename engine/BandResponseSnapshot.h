#pragma once

#include "engine/BandLimits.h"
#include "engine/BiquadStage.h"
#include "engine/HpeqInstance.h"
#include "engine/StateVariableChain.h"

#include <array>
#include <atomic>
#include <memory>

class BandSnapshotArea;

// A complete copy of one band's design, published after every design so the graph can draw
// the band without touching the engine. Immutable while a reader holds it.
struct BandResponseSnapshot
{
    int sequence = 0;
    bool flat = true;
    double sampleRate = 44100.0;
    double frequency = 1000.0;      // band table frequency, unclamped
    double q = BandLimits::kDefaultQ; // as designed: mode-adjusted where the design follows the mode
    float gain = 0.0f;              // as set, without loudness weighting
    float playedGain = 0.0f;        // as the design plays it: loudness-weighted
    float slope = 0.0f;
    int filterType = BandLimits::Bell;
    int eqMode = BandLimits::Normal;
    bool bellActive = false;
    HpeqInstance bell;
    StateVariableChain chain;
    std::array<BiquadStage::Coefficients, BiquadStage::kMaxPerBand> stages {}; // the running stages' coefficients
    int stageCount = 0;
    std::atomic<int> readers { 0 };

    // Linear magnitude of the band at f Hz.
    double getMagnitudeAtFrequency (double f) const noexcept;
};

// Holds one band's newest snapshot for reading; empty when the engine keeps no snapshots.
class SnapshotReader
{
public:
    SnapshotReader() = default;
    SnapshotReader (const BandSnapshotArea& areaToUse, int band) noexcept;
    ~SnapshotReader();
    SnapshotReader (SnapshotReader&& other) noexcept : area (other.area), snapshot (other.snapshot)
    {
        other.area = nullptr;
        other.snapshot = nullptr;
    }
    SnapshotReader (const SnapshotReader&) = delete;
    SnapshotReader& operator= (const SnapshotReader&) = delete;
    SnapshotReader& operator= (SnapshotReader&&) = delete;

    explicit operator bool() const noexcept { return snapshot != nullptr; }
    const BandResponseSnapshot* operator->() const noexcept { return snapshot; }
    const BandResponseSnapshot& operator*() const noexcept { return *snapshot; }

private:
    const BandSnapshotArea* area = nullptr;
    const BandResponseSnapshot* snapshot = nullptr;
};

// Three slots per band: the newest, and two the writer can fill without disturbing readers.
class BandSnapshotArea
{
public:
    BandSnapshotArea();

    // Writer side (one writer): a free slot to fill, or nullptr when readers hold both spares.
    BandResponseSnapshot* beginPublish (int band) noexcept;
    // Stamps the filled slot with the band's next sequence number and makes it the newest.
    void endPublish (int band, BandResponseSnapshot* slot) noexcept;

    // Reader side: holds the newest slot of a band until release.
    const BandResponseSnapshot& acquire (int band) const noexcept;
    void release (const BandResponseSnapshot& slot) const noexcept;

private:
    struct BandSlots
    {
        BandResponseSnapshot slots[3];
        std::atomic<int> latest { 0 };
        std::atomic<int> publications { 0 };
    };
    std::unique_ptr<BandSlots[]> bands;
};
