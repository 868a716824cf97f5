// The per-block processing chain: input sanitising, isolation, mid/side, the serial band loop with
// Punchy dynamics; bells, state-variable chains and stage cascades per sample (double, two
// channels at once).

#include "engine/BandDesignRules.h"
#include "engine/kernels/CpuDispatch.h"
#include "engine/WeaverEngineImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using Lanes = HpeqInstance::Lanes;

inline bool bothFinite (Lanes y) noexcept
{
    // y - y is 0 for finite y and NaN for infinities and NaN.
    const Lanes z = y - y;
    return z[0] == 0.0 && z[1] == 0.0;
}

// One sample of a bell instance; an instance whose output is not finite clears its states on the
// spot (its design stays, so the band plays it again at once) and passes its input through.
inline Lanes guardedBell (HpeqInstance& instance, Lanes x) noexcept
{
    Lanes y = instance.processSample (x);
    if (! bothFinite (y))
    {
        instance.clearStates();
        for (int c = 0; c < 2; ++c)
            if (! std::isfinite (y[c]))
                y[c] = x[c];
    }
    return y;
}

// Bell or notch over a block on one or two channels (c1 null for one).
void runBell (WeaverEngine::Impl::BellState& bell, float* c0, float* c1, int n, bool wetOn, float wet) noexcept
{
    constexpr double step = 1.0 / WeaverEngine::Impl::kCrossfadeSamples;

    int i = 0;
    while (i < n)
    {
        // A switch that waited for the running fade starts as soon as that fade has ended.
        if (! bell.fading() && bell.hasStaged)
            bell.startStaged();
        if (! bell.fading())
            break;

        auto& current = bell.instances[bell.inUse];
        auto& outgoing = bell.instances[1 - bell.inUse];
        int fade = bell.fade[0];
        for (; i < n && fade > 0; ++i)
        {
            // Both instances run; the outgoing one fades out linearly: w = remaining / 128.
            const float x0 = c0[i];
            const float x1 = c1 != nullptr ? c1[i] : 0.0f;
            const Lanes x { (double) x0, (double) x1 };
            const Lanes yIn = guardedBell (current, x);
            const Lanes yOut = guardedBell (outgoing, x);
            const double w = fade * step;
            --fade;
            const Lanes y = yIn * (1.0 - w) + yOut * w;
            c0[i] = HpeqInstance::finishSample (y[0], x0, wetOn, wet);
            if (c1 != nullptr)
                c1[i] = HpeqInstance::finishSample (y[1], x1, wetOn, wet);
        }
        bell.fade[0] = bell.fade[1] = fade;
    }

    auto& current = bell.instances[bell.inUse];
    while (i < n)
    {
        bool failed = false;
        i += current.processSteady (c0 + i, c1 != nullptr ? c1 + i : nullptr, c0 + i, c1 != nullptr ? c1 + i : nullptr,
                                    n - i, wetOn, wet, failed);
        if (failed)
            current.clearStates();
    }
}
} // namespace

void WeaverEngine::Impl::processBand (int band, juce::dsp::AudioBlock<float>& block, bool wetOn, float wet) noexcept
{
    const auto b = (size_t) band;
    const int n = (int) block.getNumSamples();
    float* c0 = block.getChannelPointer (0);
    float* c1 = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

    switch (type[b])
    {
        // Bells and chains: channels 0 and 1 only.
        case BandLimits::Bell:
        case BandLimits::Notch:
            runBell (bells[b], c0, c1, n, wetOn, wet);
            break;

        case BandLimits::HighCut:
        case BandLimits::LowCut:
        case BandLimits::BandPass:
            chains[b].processBlock (c0, c1, n);
            break;

        default:
            // Shelves, the Modern dip and all pass: the stages in use in series.
            BiquadStage::processCascade (stages[b].data(), stageCount[b], c0, c1, n);
            break;
    }
}

bool WeaverEngine::Impl::joinPipeline (int band) noexcept
{
    // The sections are written straight into the pipeline's list: this runs for every steady
    // band in every sub-block.
    const auto b = (size_t) band;
    SectionPipeline::Section* list = nullptr;
    int count = 0;

    switch (type[b])
    {
        case BandLimits::Bell:
        case BandLimits::Notch:
        {
            auto& bell = bells[b];
            if (bell.fading() || bell.hasStaged)
                return false;
            auto& instance = bell.current();
            count = instance.runningCount();
            list = pipeline.reserve (count);
            if (list == nullptr)
                return false;
            const auto* biquads = instance.runningBiquads();
            for (int i = 0; i < count; ++i)
            {
                const auto& c = biquads[i];
                auto* state = instance.runningState (i);
                list[i] = { c.b0, c.b1, c.b2, c.a1, c.a2, &state[0], &state[1], false };
            }
            break;
        }

        case BandLimits::HighCut:
        case BandLimits::LowCut:
        case BandLimits::BandPass:
            return false;

        default:
            count = stageCount[b];
            list = pipeline.reserve (count);
            if (list == nullptr)
                return false;
            for (int i = 0; i < count; ++i)
            {
                auto& stage = stages[b][(size_t) i];
                const auto& c = stage.getCoefficients();
                list[i] = { c.b0, c.b1, c.b2, c.a1, c.a2, &stage.state1(), &stage.state2(), false };
            }
            break;
    }

    if (count > 0)
        list[count - 1].bandEnd = true;
    pipeline.commitBand (band, count);
    return true;
}

void WeaverEngine::Impl::flushPipeline (juce::dsp::AudioBlock<float>& block, SectionPipeline::Kernel kernel) noexcept
{
    if (pipeline.empty())
        return;

    float* c0 = block.getChannelPointer (0);
    float* c1 = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
    // A single section has nothing to overlap: its own loop is cheaper than the pipeline's
    // interleaving and checks.
    if (pipeline.sectionCount() < 2 || ! pipeline.run (c0, c1, (int) block.getNumSamples(), pipeline.fitted (kernel)))
        for (int i = 0; i < pipeline.bandCount(); ++i)
            processBand (pipeline.band (i), block, false, 1.0f);
    pipeline.clear();
}

// The common case, all finite, is a read-only scan of the exponent bits, which are all ones
// only for NaN and infinities: adding one to that field carries into the sign bit then. It
// vectorises to three integer operations per vector.
VELA_AVX2_CLONES void WeaverEngine::silenceNonFinite (float* data, int n) noexcept
{
    std::uint32_t carried = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        carried |= (bits & 0x7f800000u) + 0x00800000u;
    }
    if ((carried & 0x80000000u) == 0)
        return;

    for (int i = 0; i < n; ++i)
        if (! std::isfinite (data[i]))
            data[i] = 0.0f;
}

void WeaverEngine::process (juce::dsp::AudioBlock<float>& block, Input input)
{
    auto& e = *impl;
    e.lastDriveSum = 0.0f;

    // Nothing runs before prepare.
    if (! e.prepared)
        return;

    const int numChannels = (int) block.getNumChannels();
    const int n = (int) block.getNumSamples();
    if (numChannels == 0 || n == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Input sanitising: a NaN or infinite sample enters as silence, so no filter state, envelope
    // or mid/side sum ever sees it and every band plays its design in the next sample.
    if (input == Input::Unchecked)
        for (int ch = 0; ch < numChannels; ++ch)
            silenceNonFinite (block.getChannelPointer ((size_t) ch), n);

    // Take finished matched designs; design slopes whose ramps ended short of a redesign.
    e.takeMatchedResults();
    e.runDueDesigns (n, false, false);
    if (e.laggingSlopes > 0)
        Impl::settleLaggingSlopes (*this, e);
    // What the designs since the last block ring for, readable by the host.
    e.publishTail (Impl::kRingMeasuresPerBlock);

    float* left = block.getChannelPointer (0);
    float* right = numChannels >= 2 ? block.getChannelPointer (1) : nullptr;

    // Isolation: the input through two cascaded band-pass filters, nothing else.
    if (e.isolating)
    {
        BiquadStage::processCascade (e.isolateFilters.data(), 2, left, right, n);
        return;
    }

    const int mode = e.eqMode;
    const bool punchy = mode == BandLimits::Punchy;
    const bool drives = mode == BandLimits::Console || mode == BandLimits::MasterClean || mode == BandLimits::MasterTube;

    // Punchy: block peak over all channels, and the envelope's coefficients for a block of n
    // samples (a per-sample coefficient applied once per block would stretch its times n-fold).
    float peak = 0.0f, attack = 0.0f, release = 0.0f;
    if (punchy)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer ((size_t) ch), n);
            peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
        }
        attack = (float) std::exp (-n / (Impl::kPunchyAttackSeconds * e.sampleRate));
        release = (float) std::exp (-n / (Impl::kPunchyReleaseSeconds * e.sampleRate));
    }

    // Mid/side encode when any band is routed.
    const bool midSide = numChannels >= 2 && e.routedCount.load (std::memory_order_relaxed) > 0;
    if (midSide)
        for (int i = 0; i < n; ++i)
        {
            const float l = left[i], r = right[i];
            left[i] = (l + r) / 2.0f;
            right[i] = (l - r) / 2.0f;
        }

    const bool scratchFits = n <= e.scratch.getNumSamples();
    float driveSum = 0.0f;

    if (e.activityDirty)
    {
        e.soundingBands = 0;
        for (size_t b = 0; b < (size_t) kNumBands; ++b)
            e.soundingBands += e.designCanSound (b) ? 1 : 0;
        e.activityDirty = false;
    }
    // Without a band that can sound, only Punchy has per-band work (its envelopes).
    const bool anyBand = e.soundingBands > 0 || punchy;

    // Bands in series, each in place on the output of the previous one. Runs of bands that can
    // share the section pipeline gather there; any other band first runs what has gathered.
    const auto kernel = SectionPipeline::active();
    const bool pipelined = kernel != SectionPipeline::Kernel::Plain && e.pipeline.fits (n);
    e.pipeline.clear();

    for (int band = 0; band < (anyBand ? kNumBands : 0); ++band)
    {
        const auto b = (size_t) band;
        const float gain = e.gainDb[b];
        float dynamic = gain;

        if (punchy && gain > BandDesignRules::kAudibleGainDb)
        {
            auto& env = e.envelope[b];
            const float a = peak > env ? attack : release;
            env = a * env + (1.0f - a) * peak;
            const float s = e.punchySustain;
            dynamic = gain * ((1.0f - s) * juce::jlimit (0.0f, 1.0f, env) + s);
        }

        if (e.bypass[b].load (std::memory_order_relaxed))
            continue;

        // Bells and shelves also need their (dynamic) gain to reach 0.01 dB.
        const int filterType = e.type[b];
        const bool gainSounds = (filterType != BandLimits::Bell && filterType != BandLimits::LowShelf && filterType != BandLimits::HighShelf)
                                || std::abs (dynamic) >= BandDesignRules::kAudibleGainDb;
        if (! gainSounds || ! e.designCanSound (b))
            continue;

        if (drives && dynamic > 0.0f)
            driveSum += dynamic / 12.0f;

        bool wetOn = false;
        float wet = 1.0f;
        if (punchy && dynamic > 0.01f && std::abs (dynamic - gain) > 0.01f)
        {
            const float diff = dynamic - gain;
            wet = diff <= -100.0f ? 0.0f : std::pow (10.0f, diff / 20.0f);
            wetOn = true;
        }

        const int routing = e.channel[b].load (std::memory_order_relaxed);
        if (routing != 0 && midSide && scratchFits)
        {
            e.flushPipeline (block, kernel);
            // Routed band: only side (1) or mid (2), processed as a single channel.
            float* source = routing == 1 ? right : left;
            float* scratch = e.scratch.getWritePointer (0);
            std::copy (source, source + n, scratch);
            juce::dsp::AudioBlock<float> single (&scratch, 1, (size_t) n);
            e.processBand (band, single, wetOn, wet);
            std::copy (scratch, scratch + n, source);
        }
        else if (! (pipelined && ! wetOn && e.joinPipeline (band)))
        {
            e.flushPipeline (block, kernel);
            e.processBand (band, block, wetOn, wet);
        }
    }
    e.flushPipeline (block, kernel);

    // Mid/side decode.
    if (midSide)
        for (int i = 0; i < n; ++i)
        {
            const float m = left[i], s = right[i];
            left[i] = m + s;
            right[i] = m - s;
        }

    e.lastDriveSum = driveSum;

    // Global colouration stage (Console and Master Tube; Master Clean adds nothing).
    if (drives)
        e.colouration.process (block, mode, e.consoleFlavour, driveSum);
}

bool WeaverEngine::Impl::designCanSound (size_t b) const noexcept
{
    switch (type[b])
    {
        // A bell only runs while its design is active (|weighted gain| > 0.1 dB).
        case BandLimits::Bell:      return bells[b].active && std::abs (gainDb[b]) >= BandDesignRules::kAudibleGainDb;
        case BandLimits::LowShelf:
        case BandLimits::HighShelf: return std::abs (gainDb[b]) >= BandDesignRules::kAudibleGainDb;
        case BandLimits::Notch:     return bells[b].active;
        case BandLimits::HighCut:
        case BandLimits::LowCut:
        case BandLimits::BandPass:  return chains[b].numSections > 0;
        case BandLimits::AllPass:   return stageCount[b] > 0;
        default:        return false;
    }
}
