#include "plugin/HostTypeRule.h"

#include "engine/BandLimits.h"

#include <utility>

namespace
{
// Two looks decide, so a host sees the Q within a tenth of a second; an idle instance wakes this
// often for one comparison.
constexpr int kIntervalMs = 40;
} // namespace

HostTypeRule::HostTypeRule (juce::AudioProcessorValueTreeState& state, const std::atomic<std::uint32_t>& bandMoves)
    : moves (bandMoves)
{
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
    {
        types[(size_t) b] = state.getParameter (ParamIDs::bandParamId (ParamIDs::BandType, b));
        qs[(size_t) b] = state.getParameter (ParamIDs::bandParamId (ParamIDs::BandQ, b));
        jassert (types[(size_t) b] != nullptr && qs[(size_t) b] != nullptr);
        seenType[(size_t) b] = types[(size_t) b]->getValue();
        seenQ[(size_t) b] = qs[(size_t) b]->getValue();
        played[(size_t) b] = { (int) types[(size_t) b]->convertFrom0to1 (seenType[(size_t) b]),
                               (double) qs[(size_t) b]->convertFrom0to1 (seenQ[(size_t) b]), -1.0, 0 };
    }
    seenMoves = moves.load (std::memory_order_acquire);
    startTimer (kIntervalMs);
}

HostTypeRule::~HostTypeRule()
{
    stopTimer();
}

void HostTypeRule::check()
{
    const auto now = moves.load (std::memory_order_acquire);
    if (now == seenMoves && pendingBands == 0)
        return;
    seenMoves = now;

    const auto loads = loadsEnded.load (std::memory_order_acquire);
    const bool loaded = loading.load (std::memory_order_acquire) > 0 || loads != seenLoads;
    seenLoads = loads;

    for (size_t b = 0; b < (size_t) ParamIDs::kNumBands; ++b)
    {
        const float type = types[b]->getValue(), q = qs[b]->getValue();
        const bool typeMoved = type != seenType[b] && ! std::exchange (exempt[b], false), qMoved = q != seenQ[b];
        seenType[b] = type;
        seenQ[b] = q;

        // A type that moved while its Q did not waits one more look: a writer that sets the type
        // and then the Q (from another thread a look may fall between the two) is not alone.
        const bool wasPending = pending[b];
        pending[b] = ! loaded && ! qMoved && typeMoved;
        if (loaded || qMoved || typeMoved || ! wasPending)
        {
            pendingBands += (int) pending[b] - (int) wasPending;
            continue;
        }
        --pendingBands;

        auto& param = *qs[b];
        const auto realType = (int) types[b]->convertFrom0to1 (type);
        const float wanted = param.convertTo0to1 ((float) BandLimits::defaultQForType (realType));
        if (wanted == q)
            continue;
        param.beginChangeGesture();
        param.setValueNotifyingHost (wanted);
        param.endChangeGesture();
        seenQ[b] = param.getValue();
    }
}

void HostTypeRule::ownTypeWrite (int band) noexcept
{
    if (band < 0 || band >= ParamIDs::kNumBands)
        return;
    exempt[(size_t) band] = true;
    ownWrites[(size_t) band].store (true, std::memory_order_release);
}

double HostTypeRule::playedQ (int band, int type, double q) noexcept
{
    auto& p = played[(size_t) band];
    const auto loads = loadsEnded.load (std::memory_order_acquire);
    if (loading.load (std::memory_order_acquire) > 0 || loads != p.loads)
    {
        // What a load writes is taken as it is.
        ownWrites[(size_t) band].store (false, std::memory_order_relaxed);
        p = { type, q, -1.0, loads };
        return q;
    }
    if (type != p.type)
    {
        const bool own = ownWrites[(size_t) band].exchange (false, std::memory_order_acq_rel);
        p.rule = q == p.q && ! own ? BandLimits::defaultQForType (type) : -1.0;
        p.type = type;
    }
    if (q != p.q)
    {
        p.rule = -1.0;
        p.q = q;
    }
    return p.rule > 0.0 ? p.rule : q;
}
