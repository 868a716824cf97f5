/*
 * Sets up the equaliser and stores band settings in the shared Impl. The constructor fills
 * defaults and can create the snapshot area and the matched-bell designer. prepare rebuilds every
 * band for a new spec: it withdraws matched answers made for the old rate, redesigns every band
 * and publishes the tail. Each band setter clamps and stores its value, and redesigns through
 * updateFilterCoefficients only once the engine is prepared; before that, prepare designs from the
 * stored values. Small slope moves are deferred through a lag flag that settleLaggingSlopes
 * resolves. Bypass and routing use atomics so that another thread can write them.
 */
#include "engine/WeaverEngine.h"

#include "engine/Iso226.h"
#include "engine/WeaverEngineImpl.h"
#include "engine/BandDesignRules.h"

#include <algorithm>
#include <cmath>

namespace
{
// The whole-number part of what a slope selects for a filter type (bell order, stage or section
// count), rounded exactly as the designs round it.
int slopeSteps (int filterType, float slope) noexcept
{
    // Example: slope 0.5 gives a bell order of round(5.5) = 6 and a cut count of 5, as in
    // designCut. Band-pass uses nearbyint, which rounds ties to even under the default rounding
    // mode, so 4.5 gives 4 where round would give 5.
    switch (filterType)
    {
        case BandLimits::Bell:
        case BandLimits::Notch:
            return std::clamp ((int) std::round (9.0 * (double) slope + 1.0), 1, 10);
        case BandLimits::HighCut:
        case BandLimits::LowCut:
        {
            const double x = 7.5 * (double) slope + 0.5;
            const double whole = std::trunc (x);
            return (int) whole + (x - whole > 0.001 ? 1 : 0);
        }
        case BandLimits::BandPass:
            return (int) std::nearbyint (9.0f * slope);
        default:
            return (int) std::round (9.0f * slope);
    }
}
} // namespace

WeaverEngine::WeaverEngine (bool withMatchedDesigner, bool withSnapshots)
    : impl (std::make_unique<Impl>())
{
    impl->withMatchedDesigner = withMatchedDesigner;
    impl->withSnapshots = withSnapshots;
    // The snapshot area exists only in an engine built with snapshots.
    if (withSnapshots)
        impl->snapshots = std::make_unique<BandSnapshotArea>();

    for (int b = 0; b < kNumBands; ++b)
    {
        impl->gainDb[(size_t) b] = BandLimits::kDefaultGainDb;
        impl->q[(size_t) b] = BandLimits::kDefaultQ;
        impl->type[(size_t) b] = BandLimits::Bell;
        impl->slope[(size_t) b] = BandLimits::kDefaultSlope;
        impl->bypass[(size_t) b].store (false, std::memory_order_relaxed);
        impl->channel[(size_t) b].store (0, std::memory_order_relaxed);
    }

    // Starts itself at background priority; stopped (up to 2000 ms) when the engine goes.
    if (withMatchedDesigner)
    {
        // The synchronous designer is created alongside the thread. Without it,
        // setSynchronousDesigns returns at once.
        impl->matchedThread = std::make_unique<MatchedDesignThread>();
        impl->syncDesigner = std::make_unique<MatchedBellDesigner>();
    }
}

void WeaverEngine::setSynchronousDesigns (bool synchronous)
{
    auto& e = *impl;
    if (e.syncDesigner == nullptr || synchronous == e.synchronousDesigns)
        return;

    e.synchronousDesigns = synchronous;
    // Before prepare only the flag changes; prepare runs the due designs itself.
    if (! e.prepared)
        return;

    // Answers on their way from the design thread are withdrawn (or, going back to real time,
    // the requests left waiting here go to it), and every bell a matched design serves is
    // designed again under the new rule; switching on designs them here and now.
    e.matchedThread->cancelAllRequests();
    for (int band = 0; band < kNumBands; ++band)
    {
        e.withdrawDueDesign (band);
        // Only active bells whose matched design applies at this mode, frequency and rate are
        // redesigned.
        if (e.type[(size_t) band] == BandLimits::Bell && e.bells[(size_t) band].active
            && BandDesignRules::usesMatchedBell (e.eqMode, e.designFrequency (band), e.sampleRate))
            updateFilterCoefficients (band, true);
    }
    e.runDueDesigns (0, true, false);
}

bool WeaverEngine::isBandMatched (int band) const noexcept
{
    // The band is checked before indexing, and an inactive bell never reports a matched design.
    return band >= 0 && band < kNumBands && impl->bells[(size_t) band].active && impl->bells[(size_t) band].latest().matched;
}

bool WeaverEngine::hasSynchronousDesigns() const noexcept
{
    return impl->synchronousDesigns;
}

WeaverEngine::~WeaverEngine()
{
    // Resetting here stops the design thread before Impl's other members are destroyed.
    impl->matchedThread.reset();
}

//==============================================================================
void WeaverEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto& e = *impl;
    // prepared stays false while the rate changes, so setters called meanwhile only store their
    // values.
    e.prepared = false;

    // Answers still on their way were made for the old rate: withdraw them, and tag every new
    // request with the new epoch.
    ++e.requestEpoch;
    if (e.matchedThread != nullptr)
        e.matchedThread->cancelAllRequests();

    // Rate and spec.
    e.sampleRate = spec.sampleRate;
    e.spec = spec;
    // A maximum block size of zero still gets a one-sample scratch buffer.
    const int maxBlock = (int) std::max (1u, spec.maximumBlockSize);

    for (int b = 0; b < kNumBands; ++b)
        e.loudness[(size_t) b] = Iso226::loudnessWeight (e.designFrequency (b));

    // Stage cascades with an initial design, stage counts from the slopes; running states cleared.
    for (int b = 0; b < kNumBands; ++b)
    {
        // Every stage starts from the band's current settings with cleared history. The stage
        // count then picks how many of these run.
        const auto values = e.stageValues (e.type[(size_t) b], e.designFrequency (b), e.q[(size_t) b], e.gainDb[(size_t) b]);
        for (auto& stage : e.stages[(size_t) b])
        {
            stage.setCoefficients (values);
            stage.reset();
        }
        e.stageCount[(size_t) b] = e.stageCountForType (b, e.type[(size_t) b]);
        // The bell's old design belongs to the old rate, so it is deactivated and redesigned
        // below.
        e.bells[(size_t) b].deactivate();
        e.chains[(size_t) b].clearStates();
    }

    // Isolate filters: a neutral band pass until a band is isolated.
    for (auto& filter : e.isolateFilters)
    {
        filter.setCoefficients (e.stageValues (BandLimits::BandPass, 440.0, 4.3, 0.0));
        filter.reset();
    }
    // An isolation set before prepare is designed here, now that the rate is known.
    if (e.isolating)
        e.designIsolateFilters();

    // Transformer filter, DC blocker and the 2x oversampler of the colouration stage.
    e.colouration.prepare (spec);

    // Scratch for routed bands.
    e.scratch.setSize (1, maxBlock);
    e.scratch.clear();
    e.pipeline.prepare (maxBlock);

    // Colouration constants, then every band's design.
    updateGlobalSaturation();
    // prepared goes true after the colouration constants are set and before the per-band designs
    // run.
    e.prepared = true;
    updateTransformerFilter();
    for (int b = 0; b < kNumBands; ++b)
        updateFilterCoefficients (b, true);
    // Offline, a render starts with every matched design in place.
    e.runDueDesigns (0, true, true);
    e.ringsChanged = true;
    e.publishTail (kNumBands);
    // Readers can compare this counter to notice that a prepare has happened.
    e.prepareCounter.fetch_add (1);
}

double WeaverEngine::getTailSeconds() const noexcept
{
    return impl->tailSeconds.load (std::memory_order_relaxed);
}

void WeaverEngine::clearState()
{
    auto& e = *impl;
    for (int b = 0; b < kNumBands; ++b)
    {
        for (auto& stage : e.stages[(size_t) b])
            stage.reset();
        e.bells[(size_t) b].settle();
        e.chains[(size_t) b].clearStates();
    }
    for (auto& filter : e.isolateFilters)
        filter.reset();
    e.colouration.clearState();
}

void WeaverEngine::clearColourationState() noexcept
{
    impl->colouration.clearState();
}

//==============================================================================
void WeaverEngine::setBandGain (int band, float gainDb)
{
    if (! Impl::validBand (band))
        return;
    // Before prepare the value is only stored; prepare designs every band from the stored
    // settings.
    impl->gainDb[(size_t) band] = BandLimits::clampGain (gainDb);
    if (impl->prepared)
        updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandQ (int band, double q)
{
    if (! Impl::validBand (band))
        return;
    impl->q[(size_t) band] = BandLimits::clampEngineQ (q);
    if (impl->prepared)
        updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandFilterType (int band, int type)
{
    auto& e = *impl;
    // Out-of-range types are ignored without any change.
    if (! Impl::validBand (band) || type < 0 || type >= BandLimits::kNumFilterTypes)
        return;
    // This is marked even when the type does not change.
    e.activityDirty = true;

    const auto b = (size_t) band;
    const int previous = e.type[b];
    const auto isCut = [] (int t) { return t == BandLimits::HighCut || t == BandLimits::LowCut; };
    const auto usesBell = [] (int t) { return t == BandLimits::Bell || t == BandLimits::Notch; };

    e.type[b] = type;
    // Q is reset only when a band enters the cut family. A switch between High Cut and Low Cut
    // keeps its Q.
    if (isCut (type) && ! isCut (previous))
        e.q[b] = BandLimits::kEngineCutQ;
    // The chain states are cleared on every call, including one with an unchanged type.
    e.chains[b].clearStates();

    if (! e.prepared || previous == type)
        return;

    // A bell left for another family must not resume later from stale states, nor receive
    // the answer to its last matched request.
    if (usesBell (previous) && ! usesBell (type))
    {
        e.bells[b].deactivate();
        e.cancelMatchedRequest (band);
    }

    e.setStageCount (band, e.stageCountForType (band, type));
    updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandSlope (int band, float slope)
{
    auto& e = *impl;
    if (! Impl::validBand (band))
        return;
    const auto b = (size_t) band;
    const float clamped = juce::jlimit (0.0f, 1.0f, slope);
    // The slope is stored even when no redesign follows, so settleLaggingSlopes can still reach
    // it.
    e.slope[b] = clamped;

    // Moves of 0.001 or less from the slope of the current design are not worth a redesign,
    // unless they cross into another order or section count. Measuring from the designed slope
    // (not the last one stored) lets a slow ramp add up.
    const float designed = e.designedSlope[b];
    const int filterType = e.type[b];
    if (! e.prepared)
        return;
    // Example: a bell designed at slope 0.0555 has order round(1.4995) = 1. A move to 0.0556 gives
    // round(1.5004) = 2, so the band is redesigned even though it moved only 0.0001.
    if (std::abs (clamped - designed) <= 0.001f && slopeSteps (filterType, clamped) == slopeSteps (filterType, designed))
    {
        // The skipped move is recorded so that the band catches up later.
        if (clamped != designed)
            e.noteSlopeLag (b);
        return;
    }

    e.setStageCount (band, e.stageCountForType (band, filterType));
    updateFilterCoefficients (band, true);
}

void WeaverEngine::Impl::noteSlopeLag (size_t band) noexcept
{
    // laggingSlopes counts bands, so marking a band that is already lagging does not count it
    // twice.
    if (slopeLag[band] == 0)
        ++laggingSlopes;
    slopeLag[band] = 1;
}

// A lagging band waits one call at state 2 and is redesigned on the next. Each further small move
// resets it to 1, so a band that keeps moving waits until it has stood still. The loop ends as
// soon as no band is lagging.
void WeaverEngine::Impl::settleLaggingSlopes (WeaverEngine& engine, Impl& e) noexcept
{
    for (int band = 0; band < kNumBands && e.laggingSlopes > 0; ++band)
    {
        auto& lag = e.slopeLag[(size_t) band];
        if (lag == 1)
        {
            lag = 2;
        }
        else if (lag == 2)
        {
            lag = 0;
            --e.laggingSlopes;
            // Another change may have redesigned the band meanwhile.
            if (e.designedSlope[(size_t) band] != e.slope[(size_t) band])
            {
                e.setStageCount (band, e.stageCountForType (band, e.type[(size_t) band]));
                engine.updateFilterCoefficients (band, true);
            }
        }
    }
}

void WeaverEngine::setIsolate (bool on, int band)
{
    auto& e = *impl;
    if (! on)
    {
        e.isolating = false;
        e.isolatedBand = -1;
        for (auto& filter : e.isolateFilters)
            filter.reset();
        return;
    }

    // Out-of-range bands are ignored entirely.
    if (band >= kNumBands)
        return;

    e.isolating = true;
    // A negative band turns isolation on but keeps the previous isolatedBand and does not redesign
    // the isolate filters.
    if (band < 0)
        return;

    e.isolatedBand = band;
    // Before prepare, prepare itself designs the isolate filters once isolating is set.
    if (e.prepared)
        e.designIsolateFilters();
}

void WeaverEngine::updateGlobalSaturation()
{
    impl->colouration.updateGlobalSaturation (impl->eqMode, impl->consoleFlavour, impl->sampleRate);
}

void WeaverEngine::updateTransformerFilter()
{
    impl->colouration.updateTransformerFilter (impl->eqMode, impl->consoleFlavour);
}

//==============================================================================
int WeaverEngine::getEqMode() const noexcept { return impl->eqMode; }
void WeaverEngine::setEqMode (int mode) noexcept { impl->eqMode = juce::jlimit (0, BandLimits::kNumEqModes - 1, mode); }
int WeaverEngine::getConsoleFlavour() const noexcept { return impl->consoleFlavour; }
void WeaverEngine::setConsoleFlavour (int flavour) noexcept { impl->consoleFlavour = juce::jlimit (0, BandLimits::kNumConsoleFlavours - 1, flavour); }
void WeaverEngine::setPunchySustain (float sustain) noexcept { impl->punchySustain = juce::jlimit (BandLimits::kMinPunchySustain, BandLimits::kMaxPunchySustain, sustain); }
float WeaverEngine::getShelfDip() const noexcept { return impl->shelfDip; }
void WeaverEngine::setShelfDip (float dip) noexcept { impl->shelfDip = juce::jlimit (BandLimits::kMinShelfDip, BandLimits::kMaxShelfDip, dip); }

bool WeaverEngine::isBandBypassed (int band) const noexcept
{
    return Impl::validBand (band) && impl->bypass[(size_t) band].load (std::memory_order_relaxed);
}

void WeaverEngine::setBandBypass (int band, bool bypassed) noexcept
{
    if (Impl::validBand (band))
        impl->bypass[(size_t) band].store (bypassed, std::memory_order_relaxed);
}

int WeaverEngine::getBandChannel (int band) const noexcept
{
    return Impl::validBand (band) ? impl->channel[(size_t) band].load (std::memory_order_relaxed) : 0;
}

int WeaverEngine::exchangeBandChannel (int band, int channel) noexcept
{
    if (! Impl::validBand (band))
        return 0;
    // The count comes from the value the exchange returned, so it matches the transition actually
    // made. Moves between 1 and 2 leave the count unchanged.
    const int clamped = juce::jlimit (0, 2, channel);
    const int previous = impl->channel[(size_t) band].exchange (clamped);
    if (previous == 0 && clamped != 0)
        impl->routedCount.fetch_add (1);
    else if (previous != 0 && clamped == 0)
        impl->routedCount.fetch_sub (1);
    return previous;
}

int WeaverEngine::getRoutedBandCount() const noexcept { return impl->routedCount.load(); }

bool WeaverEngine::isPrepared() const noexcept { return impl->prepared; }
int WeaverEngine::getPrepareCounter() const noexcept { return impl->prepareCounter.load(); }
double WeaverEngine::getSampleRate() const noexcept { return impl->sampleRate; }

float WeaverEngine::getBandGain (int band) const noexcept
{
    // An invalid band reads the default instead of indexing out of range.
    return Impl::validBand (band) ? impl->gainDb[(size_t) band] : BandLimits::kDefaultGainDb;
}

double WeaverEngine::getBandQ (int band) const noexcept
{
    return Impl::validBand (band) ? impl->q[(size_t) band] : BandLimits::kDefaultQ;
}

int WeaverEngine::getBandFilterType (int band) const noexcept
{
    return Impl::validBand (band) ? impl->type[(size_t) band] : (int) BandLimits::Bell;
}

float WeaverEngine::getBandSlope (int band) const noexcept
{
    return Impl::validBand (band) ? impl->slope[(size_t) band] : BandLimits::kDefaultSlope;
}

bool WeaverEngine::isIsolating() const noexcept { return impl->isolating; }
int WeaverEngine::getIsolatedBand() const noexcept { return impl->isolatedBand; }
bool WeaverEngine::hasOversampler() const noexcept { return impl->colouration.getOversampler() != nullptr; }

float WeaverEngine::getOversamplerLatency() const noexcept
{
    return impl->colouration.getLatencyInSamples();
}

bool WeaverEngine::hasPendingMatchedDesigns() const noexcept
{
    // Without the design thread this is always false.
    return impl->matchedThread != nullptr && impl->matchedThread->hasPendingRequests();
}

float WeaverEngine::getLastDriveSum() const noexcept { return impl->lastDriveSum; }
