#pragma once

#include "analysis/FrameLadder.h"
#include "engine/FrequencyTable.h"

#include <array>
#include <bitset>
#include <memory>
#include <vector>

// Which notes ring: bands that stand out of their neighbourhood, steadily.
//
// Short-time semitone spectra, at several rates like the long-term analyser but with shorter
// frames (4096 points, a quarter-frame hop, two bins across each band's semitone: band 0's frame
// is 1.7 s, band 60's 85 ms). Every band keeps the level of its newest frame. Every 100 ms of
// input (a tick) each band's prominence is taken: its level over the median of the twelve bands
// within an octave around it (six either side; those read at the same rate, where there are three
// or more). A band is a candidate when its prominence is at
// least 6 dB in at least 60 % of the ticks in the window (the last 3 s live, or the whole signal),
// ranked by its mean prominence there; at most 8, and never beside a stronger one (whose leakage
// it would only carry). Ticks whose input is below -60 dBFS do not count, and at a tick a band more
// than 60 dB under the loudest band, or under -100 dBFS, does not ring however far it stands out.
// Not for the audio thread: construction allocates, push() runs FFTs.
class ResonanceFinder
{
public:
    static constexpr int kNumBands = FrequencyTable::kNumBands;
    static constexpr int kFftOrder = 12, kFftSize = 1 << kFftOrder, kHop = kFftSize / 4;
    static constexpr double kBinsPerSemitone = 2.0;
    static constexpr double kTickSeconds = 0.1, kLiveWindowSeconds = 3.0;
    static constexpr float kProminenceDb = 6.0f, kPersistence = 0.6f;
    static constexpr int kBaselineReach = 6, kMaxCandidates = 8;
    static constexpr int kMinTicks = 10; // a second of sound before anything is called ringing
    static constexpr double kSilenceDb = -60.0;
    // Levels are mean-square power (a full-scale sine reads -3 dBFS). 60 dB under the loudest band
    // is far below hearing beside it: what stands out down there is rounding and leakage, not a
    // resonance anyone could cut.
    static constexpr double kBelowLoudestDb = 60.0;
    // The whole of 16-bit rounding error (q^2 / 12, q = 2^-15) is -101 dBFS, so no band of it
    // reaches this however an undithered signal bunches it into a few products; dither only
    // spreads it thinner.
    static constexpr double kFloorDb = -100.0;

    struct Candidate
    {
        int band = 0;
        float prominenceDb = 0.0f;   // mean over the window's ticks
        float persistence = 0.0f;    // share of the window's ticks it rang in
    };

    // windowSeconds <= 0: the whole signal is the window (a file).
    explicit ResonanceFinder (double sampleRate, double windowSeconds = kLiveWindowSeconds);
    ~ResonanceFinder();

    void reset();

    // Stereo (mid is analysed) or mono with right == nullptr.
    void push (const float* left, const float* right, int numSamples);

    // Ranked, strongest first; empty when nothing rings.
    std::vector<Candidate> candidates() const;
    // Prominence of every band at the newest tick (dB).
    const std::array<float, kNumBands>& latestProminence() const noexcept { return prominence; }
    int ticksCounted() const noexcept;

private:
    // Takes the bands a level's newest frame measures.
    void frameDone (int level, const double* binPower, int numBins);
    void tick();

    double sampleRate, windowSeconds;
    std::unique_ptr<FrameLadder> ladder;
    std::vector<bool> levelHasFrame;
    std::vector<float> mono;
    std::array<int, kNumBands> bandLevel {};
    std::array<double, kNumBands> levelDb {};
    std::array<bool, kNumBands> measured {};
    std::array<int, kNumBands> measuredAt {};   // the level its newest value came from
    std::array<float, kNumBands> prominence {};

    // The window's ticks: a ring live, running sums for a whole signal.
    struct Tick
    {
        std::array<float, kNumBands> prominence {};
        std::bitset<kNumBands> rings;   // prominent enough, and loud enough to count
    };
    int tickLength = 0, tickFill = 0;
    double tickPower = 0.0;
    std::vector<Tick> ring;
    int ringCount = 0, ringNext = 0;
    std::array<double, kNumBands> sumProminence {};
    std::array<int, kNumBands> ticksAbove {};
    int ticksTotal = 0;
};
