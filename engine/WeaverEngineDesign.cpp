// Filter design of the bands: Q rules of the EQ modes, loudness weighting, bells, shelves, cuts,
// band pass, all pass, and the biquads of the stage lists.

#include "engine/BandDesignRules.h"
#include "engine/Iso226.h"
#include "engine/MatchedBellDesigner.h"
#include "engine/RingTime.h"
#include "engine/WeaverEngineImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Console Q factors by flavour (British, American, Air).
constexpr double kConsoleBoostQFactor[3] = { 0.035, 0.012, 0.005 };
constexpr double kConsoleCutQFactor[3] = { 0.012, 0.02, 0.018 };

double magnitudeDb (double magnitude) noexcept
{
    return 20.0 * std::log10 (magnitude);
}
} // namespace

double WeaverEngine::iso226Spl (double freq) noexcept
{
    return Iso226::iso226Spl (freq);
}

double WeaverEngine::applyModeQ (double q, float gainDb) const noexcept
{
    return impl->modeQ (q, gainDb);
}

//==============================================================================
double WeaverEngine::Impl::designFrequency (int band) const noexcept
{
    return std::clamp (getBandTable()[(size_t) band].frequency, 20.0, 0.499 * sampleRate);
}

double WeaverEngine::Impl::modeQ (double qIn, float gain) const noexcept
{
    const double g = gain;
    switch (eqMode)
    {
        case BandLimits::Console:
        {
            const bool known = consoleFlavour >= 0 && consoleFlavour <= 2;
            const double boost = known ? kConsoleBoostQFactor[consoleFlavour] : 0.0;
            const double cut = known ? kConsoleCutQFactor[consoleFlavour] : 0.0;
            return g >= 0.0 ? qIn / (1.0 + g * boost) : qIn * (1.0 + std::abs (g) * cut);
        }
        case BandLimits::Punchy:
            return g >= 0.0 ? qIn * (1.0 + 0.025 * g) : qIn * (1.0 + 0.005 * std::abs (g));
        case BandLimits::MasterClean:
        case BandLimits::MasterTube:
            return g >= 0.0 ? qIn * 0.7 : qIn * 1.3;
        default:
            return qIn;
    }
}

BiquadStage::Coefficients WeaverEngine::Impl::stageValues (int filterType, double freq, double qIn,
                                                           double gain) const noexcept
{
    // The cookbook designs, entirely in double: frequency, Q and gain are never narrowed.
    using AC = juce::dsp::IIR::ArrayCoefficients<double>;
    const double linear = gain > -100.0 ? std::pow (10.0, 0.05 * gain) : 0.0;

    std::array<double, 6> c;
    switch (filterType)
    {
        case BandLimits::LowShelf:  c = AC::makeLowShelf (sampleRate, freq, qIn, linear); break;
        case BandLimits::HighShelf: c = AC::makeHighShelf (sampleRate, freq, qIn, linear); break;
        case BandLimits::HighCut:   c = AC::makeLowPass (sampleRate, freq, qIn); break;
        case BandLimits::LowCut:    c = AC::makeHighPass (sampleRate, freq, qIn); break;
        case BandLimits::Notch:     c = AC::makeNotch (sampleRate, freq, qIn); break;
        case BandLimits::BandPass:  c = AC::makeBandPass (sampleRate, freq, qIn); break;
        case BandLimits::AllPass:   c = AC::makeAllPass (sampleRate, freq, qIn); break;
        default:        c = AC::makePeakFilter (sampleRate, freq, qIn, linear); break;
    }
    const double raw[6] = { c[0], c[1], c[2], c[3], c[4], c[5] };
    return BiquadStage::Coefficients::fromUnnormalised (raw);
}

void WeaverEngine::Impl::setStage (int band, int stage, const BiquadStage::Coefficients& values) noexcept
{
    stages[(size_t) band][(size_t) stage].setCoefficients (values);
}

void WeaverEngine::Impl::setStageCount (int band, int count) noexcept
{
    count = std::clamp (count, 0, kMaxStages);
    auto& current = stageCount[(size_t) band];
    // Stages that come into use start from silence.
    for (int i = std::max (current, 0); i < count; ++i)
        stages[(size_t) band][(size_t) i].reset();
    current = count;
}

int WeaverEngine::Impl::stageCountForType (int band, int filterType) const noexcept
{
    return filterType == BandLimits::Bell ? 0 : BandDesignRules::shelfStageCount (slope[(size_t) band]);
}

//==============================================================================
void WeaverEngine::Impl::designBell (int band, double freq, float gain)
{
    auto& bell = bells[(size_t) band];
    setStageCount (band, 0);

    const double qm = modeQ (q[(size_t) band], gain);
    const auto effective = (float) ((double) gain * loudness[(size_t) band]);

    if (std::abs (effective) <= BandDesignRules::kBellActiveDb)
    {
        if (bell.active)
            bell.deactivate();
        bell.active = false;
        cancelMatchedRequest (band);
        withdrawDueDesign (band);
        return;
    }

    const int order = BandDesignRules::bellOrder (slope[(size_t) band]);
    const bool matchable = BandDesignRules::usesMatchedBell (eqMode, freq, sampleRate);

    // Offline the request waits for the engine's own designer (see dueDesign), never the thread.
    const bool offline = synchronousDesigns && syncDesigner != nullptr;
    bool posted = false;
    if (offline)
    {
        posted = matchable && type[(size_t) band] == BandLimits::Bell;
        if (posted)
            dueDesign (band, freq, qm, effective, order);
        else
            withdrawDueDesign (band);
        cancelMatchedRequest (band);
    }
    else
    {
        posted = matchable && postMatchedRequest (band, freq, qm, effective, order);
        if (! posted)
            cancelMatchedRequest (band);
    }

    // A new order or Q tenth designs a fresh instance and crossfades to it. So does leaving
    // matched biquads: when no request stands behind them any more, and when the band is a
    // Notch (matched designs are only ever applied to Bells, so a Notch made from a matched
    // Bell would keep sounding the Bell). Gain moves rewrite the newest instance in place.
    const int key = order * 10000 + (int) std::trunc (10.0 * qm);
    const bool keyChanged = bell.designKey != 0 && bell.designKey != key;
    const bool leaveMatched = bell.latest().matched && (! posted || type[(size_t) band] != BandLimits::Bell);
    auto& target = (keyChanged || leaveMatched) ? bell.beginSwitch() : bell.latest();
    bell.designKey = key;
    bell.active = true;

    target.designOrfanidis (sampleRate, freq, qm, effective, order, eqMode == BandLimits::Modern);
}

void WeaverEngine::Impl::designShelf (int band, double freq)
{
    const int filterType = type[(size_t) band];
    const float gain = gainDb[(size_t) band];
    const double qm = modeQ (q[(size_t) band], gain);
    const auto effective = (float) ((double) gain * loudness[(size_t) band]);

    const int count = BandDesignRules::shelfStageCount (slope[(size_t) band]);
    const double perStage = (double) effective / count;
    for (int i = 0; i < count; ++i)
        setStage (band, i, stageValues (filterType, freq, qm, perStage));

    int total = count;
    if (eqMode == BandLimits::Modern)
    {
        if (shelfDip > 0.001f && count < kMaxStages)
        {
            // The dip: a bell against the shelf's gain just past where the shelf ends, so a boost
            // dips below 0 dB beside its corner (and a cut rises above it).
            const double octaves = filterType == BandLimits::LowShelf ? BandDesignRules::kShelfDipOctaves
                                                                        : -BandDesignRules::kShelfDipOctaves;
            const double at = std::clamp (freq * std::pow (2.0, octaves), 20.0, 0.45 * sampleRate);
            setStage (band, count, stageValues (BandLimits::Bell, at, BandDesignRules::kShelfDipQ,
                                                -BandDesignRules::kShelfDipGainShare * shelfDip * effective));
            total = count + 1;
        }
        setStageCount (band, total);

        if (std::abs (effective) > 0.1f)
        {
            // Plateau correction: the last shelf stage absorbs whatever the dip moved at 0 Hz (low
            // shelf) or Nyquist (high shelf).
            const double at = filterType == BandLimits::LowShelf ? 0.0 : 0.5 * sampleRate;
            double product = 1.0;
            for (int i = 0; i < total; ++i)
                product *= stages[(size_t) band][(size_t) i].getCoefficients().magnitude (at, sampleRate);
            const double error = effective - magnitudeDb (std::max (product, 1e-10));
            if (std::abs (error) > 0.1)
                setStage (band, count - 1, stageValues (filterType, freq, qm, perStage + error));
        }
    }
    setStageCount (band, total);
}

void WeaverEngine::Impl::designIsolateFilters()
{
    if (! validBand (isolatedBand))
        return;
    const auto values = stageValues (BandLimits::BandPass, designFrequency (isolatedBand), q[(size_t) isolatedBand], 0.0);
    for (auto& filter : isolateFilters)
        filter.setCoefficients (values);
}

//==============================================================================
void WeaverEngine::updateFilterCoefficients (int band, bool publish)
{
    auto& e = *impl;
    if (! e.prepared || ! Impl::validBand (band))
        return;

    const double fs = e.sampleRate;
    const double f = e.designFrequency (band);
    const auto b = (size_t) band;
    auto& chain = e.chains[b];
    e.activityDirty = true;
    e.designedSlope[b] = e.slope[b];

    switch (e.type[b])
    {
        case BandLimits::Bell:
            e.designBell (band, f, e.gainDb[b]);
            break;

        case BandLimits::Notch:
            // A bell of fixed -30 dB with the band's own Q and slope.
            e.designBell (band, f, -30.0f);
            chain.clearSections();
            break;

        case BandLimits::LowShelf:
        case BandLimits::HighShelf:
            e.designShelf (band, f);
            break;

        case BandLimits::HighCut:
        case BandLimits::LowCut:
            chain.designCut (fs, f, e.q[b], e.gainDb[b], e.slope[b], e.type[b] == BandLimits::HighCut);
            break;

        case BandLimits::BandPass:
            chain.designBandPass (fs, f, e.q[b], e.gainDb[b], e.slope[b]);
            break;

        case BandLimits::AllPass:
            e.setStage (band, 0, e.stageValues (BandLimits::AllPass, f, e.q[b], 0.0f));
            e.setStageCount (band, 1);
            break;

        default:
            break;
    }

    e.markRingStale (band);

    if (publish)
        e.publishSnapshot (band);
}

void WeaverEngine::Impl::measureRing (int band) noexcept
{
    const auto b = (size_t) band;
    // Every section the band runs, as z-domain biquads.
    RingTime::Section sections[StateVariableChain::kMaxSections + 2];
    int count = 0;

    if (designCanSound (b))
    {
        switch (type[b])
        {
            case BandLimits::Bell:
            case BandLimits::Notch:
            {
                const auto& instance = bells[b].latest();
                const auto* biquads = instance.runningBiquads();
                for (int i = 0; i < instance.runningCount(); ++i)
                    sections[count++] = { biquads[i].b0, biquads[i].b1, biquads[i].b2, biquads[i].a1, biquads[i].a2 };
                break;
            }
            case BandLimits::HighCut:
            case BandLimits::LowCut:
            case BandLimits::BandPass:
            {
                const auto& chain = chains[b];
                const int highPasses = chain.kind == StateVariableChain::BandPassChain ? chain.numMain / 2
                                                                                       : (chain.highPass ? chain.numMain : 0);
                for (int i = 0; i < chain.numMain; ++i)
                    sections[count++] = RingTime::stateVariableSection (chain.sections[i].g, chain.sections[i].k, i < highPasses);
                if (chain.numSections > chain.numMain)
                {
                    // The resonance section blended into the output: a N + (1 - a) D over D.
                    auto r = RingTime::stateVariableSection (chain.sections[chain.numMain].g, chain.sections[chain.numMain].k,
                                                             chain.highPass);
                    const double a = chain.resonance;
                    r = { a * r.b0 + (1.0 - a), a * r.b1 + (1.0 - a) * r.a1, a * r.b2 + (1.0 - a) * r.a2, r.a1, r.a2 };
                    sections[count++] = r;
                }
                if (count > 0)
                {
                    sections[0].b0 *= chain.level;
                    sections[0].b1 *= chain.level;
                    sections[0].b2 *= chain.level;
                }
                break;
            }
            default:
                for (int i = 0; i < stageCount[b]; ++i)
                {
                    const auto& c = stages[b][(size_t) i].getCoefficients();
                    sections[count++] = { c.b0, c.b1, c.b2, c.a1, c.a2 };
                }
                break;
        }
    }

    const double samples = count > 0 ? RingTime::samplesForCascade (sections, count) : 0.0;
    if (samples != ringSamples[b])
    {
        ringSamples[b] = samples;
        ringsChanged = true;
    }
}

void WeaverEngine::Impl::markRingStale (int band) noexcept
{
    if (! ringStale[(size_t) band])
    {
        ringStale[(size_t) band] = true;
        ++staleRings;
    }
}

void WeaverEngine::Impl::publishTail (int maxMeasures) noexcept
{
    for (int visited = 0; staleRings > 0 && maxMeasures > 0 && visited < kNumBands; ++visited)
    {
        const int band = ringCursor;
        ringCursor = (ringCursor + 1) % kNumBands;
        if (! ringStale[(size_t) band])
            continue;
        ringStale[(size_t) band] = false;
        --staleRings;
        --maxMeasures;
        measureRing (band);
    }

    if (ringsChanged)
    {
        ringsChanged = false;
        longestBandRing = *std::max_element (ringSamples.begin(), ringSamples.end());
    }

    // Console and Master Tube end in the colouration stage, whose DC blocker rings longest.
    double colour = 0.0;
    if (eqMode == BandLimits::Console || eqMode == BandLimits::MasterTube)
        colour = RingTime::samplesForRadius (1.0 - juce::MathConstants<double>::twoPi * ModeColouration::kDcBlockerCornerHz / sampleRate);

    // The host reads a value that moves only when the tail does noticeably: it grows at once, in
    // 10 ms steps rounded up (so it is never short), and shrinks once under 80 % of the last one.
    const double seconds = (longestBandRing + colour) / sampleRate;
    const double reported = tailSeconds.load (std::memory_order_relaxed);
    if (seconds > reported || seconds < kTailShrinkRatio * reported)
        tailSeconds.store (std::ceil (seconds / kTailStepSeconds) * kTailStepSeconds, std::memory_order_relaxed);
}

//==============================================================================
// Matched designer hand-over.

bool WeaverEngine::Impl::postMatchedRequest (int band, double freq, double qm, float gain, int order) noexcept
{
    if (matchedThread == nullptr)
        return false;
    matchedThread->postRequest (band, sampleRate, freq, qm, gain, order, matchedContext());
    return true;
}

void WeaverEngine::Impl::cancelMatchedRequest (int band) noexcept
{
    if (matchedThread != nullptr)
        matchedThread->cancelRequest (band);
}

void WeaverEngine::Impl::takeMatchedResults() noexcept
{
    if (matchedThread == nullptr)
        return;

    // Only the answer to a band's newest request arrives here; it replaces the Orfanidis bell
    // only while the band is still an active Bell designed under the same rate, prepare and
    // mode, through the usual 128-sample crossfade.
    matchedThread->collect ([this] (int band, const MatchedBellDesigner::Result& result,
                                    const MatchedDesignThread::Request& answered) {
        if (answered.context != matchedContext() || answered.sampleRate != sampleRate)
            return;
        applyMatchedResult (band, result, false);
    });
}

void WeaverEngine::Impl::applyMatchedResult (int band, const MatchedBellDesigner::Result& result, bool direct) noexcept
{
    auto& bell = bells[(size_t) band];
    if (type[(size_t) band] != BandLimits::Bell || ! bell.active)
        return;
    if (! result.ok)
    {
        // The band's newest setting cannot be matched: biquads matched to an earlier setting
        // must not keep playing it, so the band returns to its (current) ordinary design.
        if (bell.latest().matched)
        {
            bell.beginSwitch();
            publishSnapshot (band);
        }
        return;
    }
    HpeqInstance::MatchedBiquad biquads[HpeqInstance::kMaxMatched];
    const int count = std::min (result.count, HpeqInstance::kMaxMatched);
    for (int i = 0; i < count; ++i)
    {
        const auto& r = result.biquads[(size_t) i];
        biquads[i] = { r.b0, r.b1, r.b2, r.a1, r.a2 };
    }
    (direct ? bell.latest() : bell.beginSwitch()).loadMatched (biquads, count);
    markRingStale (band);
    publishSnapshot (band);
}

void WeaverEngine::Impl::dueDesign (int band, double freq, double q, float gainDb, int order) noexcept
{
    auto& d = dueDesigns[(size_t) band];
    if (! d.due)
        ++dueCount;
    d = { freq, q, gainDb, order, 0, true };
}

void WeaverEngine::Impl::withdrawDueDesign (int band) noexcept
{
    auto& d = dueDesigns[(size_t) band];
    if (d.due)
        --dueCount;
    d.due = false;
}

void WeaverEngine::Impl::runDueDesigns (int numSamples, bool now, bool direct) noexcept
{
    if (dueCount == 0 || syncDesigner == nullptr)
        return;

    for (int band = 0; band < kNumBands && dueCount > 0; ++band)
    {
        auto& d = dueDesigns[(size_t) band];
        if (! d.due)
            continue;
        if (! now && d.waited < kSettleSamples)
        {
            d.waited += numSamples;
            continue;
        }
        withdrawDueDesign (band);
        applyMatchedResult (band, syncDesigner->design (sampleRate, d.frequency, d.q, d.gainDb, d.order), direct);
    }
}

void WeaverEngine::Impl::publishSnapshot (int band)
{
    if (snapshots == nullptr || ! validBand (band))
        return;
    auto* slot = snapshots->beginPublish (band);
    if (slot == nullptr)
        return; // both spare slots are being read; the next design publishes again

    const auto b = (size_t) band;
    const int filterType = type[b];
    const float gain = gainDb[b];
    slot->sampleRate = sampleRate;
    slot->frequency = getBandTable()[b].frequency;
    // The Q the design used: reshaped by the mode only where the design follows the mode.
    slot->q = BandDesignRules::designFollowsMode (filterType) ? modeQ (q[b], gain) : q[b];
    slot->gain = gain;
    slot->playedGain = (float) ((double) gain * loudness[b]);
    slot->slope = slope[b];
    slot->filterType = filterType;
    slot->eqMode = eqMode;
    slot->bellActive = bells[b].active;
    slot->bell = bells[b].latest();
    slot->chain = chains[b];
    slot->stageCount = stageCount[b];
    for (int i = 0; i < stageCount[b]; ++i)
        slot->stages[(size_t) i] = stages[b][(size_t) i].getCoefficients();

    switch (filterType)
    {
        case BandLimits::Bell:
        case BandLimits::LowShelf:
        case BandLimits::HighShelf: slot->flat = std::abs (gain) < BandDesignRules::kAudibleGainDb; break;
        case BandLimits::Notch: slot->flat = ! bells[b].active; break;
        // An all pass runs its stage; the chain of a band that was a cut before is not its own.
        case BandLimits::AllPass: slot->flat = stageCount[b] == 0; break;
        default: slot->flat = chains[b].numSections == 0; break;
    }
    snapshots->endPublish (band, slot);
}

bool WeaverEngine::hasSnapshots() const noexcept
{
    return impl->snapshots != nullptr;
}

SnapshotReader WeaverEngine::readBandSnapshot (int band) const noexcept
{
    if (impl->snapshots == nullptr || ! Impl::validBand (band))
        return {};
    return SnapshotReader (*impl->snapshots, band);
}
