#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

#include "plugin/ParameterIds.h"

// A band whose type moves while its Q stays put (a host's automation or a control surface writing
// the type alone) takes the Q the type menu gives that type: the Butterworth 0.707 for shelves,
// cuts, band and all passes, the default for bells and notches. The Q is written to the band's Q
// parameter, in a gesture of its own, so what the host shows is what plays. Our own paths (the
// editor, presets, A/B, the tools) write type and Q together, in the same message-thread call,
// and are never taken for a type alone. A type counts as alone when its Q has not moved by the
// next look either. Checked on the message thread, and only when a band parameter moved since the
// last look or a band is pending.
class HostTypeRule : private juce::Timer
{
public:
    HostTypeRule (juce::AudioProcessorValueTreeState& state, const std::atomic<std::uint32_t>& bandMoves);
    ~HostTypeRule() override;

    // One look now (the timer calls it; tests call it to skip the wait).
    void check();

    // The Q band `band` plays, on the audio thread, from its type and Q parameters (real values):
    // the type's Q from the first block that sees the type move without its Q, until the Q moves.
    // Decided per block, so a render is the same whatever the wall clock did meanwhile.
    double playedQ (int band, int type, double q) noexcept;

    // The write path is about to write band `band`'s type, and names its Q itself (or keeps it on
    // purpose): neither side takes it for a type alone. Message thread.
    void ownTypeWrite (int band) noexcept;

    // Around a state load, from any thread: what a load writes is taken as it is, whatever order
    // it writes a band's type and Q in and wherever a look falls meanwhile.
    void loadStarting() noexcept { loading.fetch_add (1, std::memory_order_acq_rel); }
    void loadEnded() noexcept { loadsEnded.fetch_add (1, std::memory_order_acq_rel), loading.fetch_sub (1, std::memory_order_acq_rel); }

private:
    void timerCallback() override { check(); }

    const std::atomic<std::uint32_t>& moves;
    std::uint32_t seenMoves = 0;
    std::atomic<int> loading { 0 };
    std::atomic<std::uint32_t> loadsEnded { 0 };
    std::uint32_t seenLoads = 0;
    std::array<juce::RangedAudioParameter*, ParamIDs::kNumBands> types {}, qs {};
    std::array<float, ParamIDs::kNumBands> seenType {}, seenQ {};
    std::array<bool, ParamIDs::kNumBands> pending {}, exempt {};
    int pendingBands = 0;

    // The audio thread's side.
    struct Played
    {
        int type = 0;
        double q = 0.0, rule = -1.0;
        std::uint32_t loads = 0;
    };
    std::array<Played, ParamIDs::kNumBands> played {};
    std::array<std::atomic<bool>, ParamIDs::kNumBands> ownWrites {};
};
