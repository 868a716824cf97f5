#pragma once

#include "analysis/FrameLadder.h"
#include "engine/FrequencyTable.h"

#include <array>
#include <memory>
#include <vector>

// Long-term average spectrum on the equaliser's own grid: the mean-square power that falls within
// each band's ±½ semitone, averaged over the audio that counts.
//
// Method: Welch averages of Hann-windowed 8192-point FFTs at several rates. The input runs at the
// full rate; each further level is the one above low-passed (fourth-order Butterworth at a tenth
// of its rate, flat to well past the bands it serves) and halved. A band is read at the fastest
// level whose bins are fine enough to put four of them across its semitone (the window's main
// lobe then stays within the band), so every band, down to band 0 (20.6 Hz) at 192 kHz, gets true
// semitone resolution while the high bands average many short frames. A bin counts towards a band
// by the share of its width inside the band's edges. A slow level's frame spans seconds (band 0's
// about 5.5 s); until it has one, its bands are read at the nearest faster level that has.
//
// Gating: the signal is judged in 100 ms blocks. A block below -60 dBFS (mean square), or more
// than 20 dB below the running loudness (the mean power of the blocks counted so far), is not
// counted, so silence and fades do not pull the average. Counted blocks are analysed as one
// continuous signal.
//
// Not for the audio thread: construction allocates; push() does not, but runs FFTs.
class SemitoneAnalyser
{
public:
    static constexpr int kNumBands = FrequencyTable::kNumBands;
    static constexpr int kFftOrder = 13, kFftSize = 1 << kFftOrder, kHop = kFftSize / 2;
    static constexpr double kBinsPerSemitone = 4.0;
    static constexpr double kAbsoluteGateDb = -60.0, kRelativeGateDb = -20.0, kGateBlockSeconds = 0.1;
    static constexpr double kSilentBandPower = 1.0e-14; // -140 dB: nothing there

    enum class Channel
    {
        Mid,  // (L + R) / 2
        Side  // (L - R) / 2
    };

    SemitoneAnalyser (double sampleRate, Channel = Channel::Mid);
    ~SemitoneAnalyser();

    // Forgets everything counted; keeps the rate and channel.
    void reset();

    // Feeds samples: stereo, or mono with right == nullptr (then Mid is the signal itself and
    // Side silence). Non-finite samples count as silence.
    void push (const float* left, const float* right, int numSamples);

    // Mean-square power per band of the counted audio (0 where nothing was measured).
    std::array<double, kNumBands> bandPower() const;
    // The same in dB, floored at -140 dB.
    std::array<double, kNumBands> bandLevelsDb() const;

    double countedSeconds() const noexcept;
    double seenSeconds() const noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

private:
    // A level's frames so far: summed |X|^2 per bin, and how many frames.
    struct Sums
    {
        std::vector<double> binPower;
        long long frames = 0;
    };

    void gateBlockDone();
    // Mean-square power of [lo, hi) Hz from a level's frames so far, bins weighted by their share.
    double powerBetween (int level, double lo, double hi) const noexcept;

    double sampleRate;
    Channel channel;
    std::unique_ptr<FrameLadder> ladder;
    std::vector<Sums> sums;
    std::array<int, kNumBands> bandLevel {};

    std::vector<float> gateBlock;
    int gateFill = 0;
    double countedPowerSum = 0.0;
    long long countedBlocks = 0, seenSamples = 0, countedSamples = 0;
};
