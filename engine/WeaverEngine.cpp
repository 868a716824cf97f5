#include "engine/WeaverEngine.h"

#include "engine/WeaverEngineImpl.h"

#include <algorithm>
#include <cmath>

WeaverEngine::WeaverEngine (bool withMatchedDesigner, bool withSnapshots)
    : impl (std::make_unique<Impl>())
{
    impl->withMatchedDesigner = withMatchedDesigner;
    impl->withSnapshots = withSnapshots;

    for (int b = 0; b < kNumBands; ++b)
    {
        impl->gainDb[(size_t) b] = kDefaultGainDb;
        impl->q[(size_t) b] = kDefaultQ;
        impl->type[(size_t) b] = Bell;
        impl->slope[(size_t) b] = kDefaultSlope;
        impl->bypass[(size_t) b].store (false, std::memory_order_relaxed);
        impl->channel[(size_t) b].store (0, std::memory_order_relaxed);
    }
}

WeaverEngine::~WeaverEngine() = default;

//==============================================================================
void WeaverEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto& e = *impl;
    e.prepared = false;
    e.sampleRate = spec.sampleRate;
    e.spec = spec;

    const juce::dsp::ProcessSpec stageSpec { spec.sampleRate, spec.maximumBlockSize, std::max (1u, spec.numChannels) };

    for (int b = 0; b < kNumBands; ++b)
    {
        for (auto& stage : e.stages[(size_t) b])
        {
            stage = std::make_unique<Impl::StageFilter>();
            stage->state = new Impl::StageCoefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
            stage->prepare (stageSpec);
        }
        e.stageCount[(size_t) b] = 0;
        e.stageCoefficientCount[(size_t) b] = 0;
    }

    for (auto& filter : e.isolateFilters)
    {
        filter = std::make_unique<Impl::StageFilter>();
        filter->state = Impl::StageCoefficients::makeBandPass (spec.sampleRate, 440.0, 4.3);
        filter->prepare (stageSpec);
    }

    for (int b = 0; b < kNumBands; ++b)
    {
        e.attack[(size_t) b] = (float) std::exp (-1.0 / (0.0001 * spec.sampleRate));
        e.release[(size_t) b] = (float) std::exp (-1.0 / (0.075 * spec.sampleRate));
    }

    e.scratch.setSize (1, (int) std::max (1u, spec.maximumBlockSize));

    // 2x half-band polyphase IIR; maximum quality gives transition 0.05 / -90 dB up and
    // 0.06 / -75 dB down, and integer latency keeps the reported delay exact.
    e.oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) std::max (1u, spec.numChannels), 1,
        juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    e.oversampler->initProcessing ((size_t) std::max (1u, spec.maximumBlockSize));
    e.oversampler->reset();

    e.prepared = true;
    e.prepareCounter.fetch_add (1);
}

void WeaverEngine::process (juce::dsp::AudioBlock<float>& block)
{
    juce::ignoreUnused (block);
}

void WeaverEngine::clearState()
{
    auto& e = *impl;
    for (auto& band : e.stages)
        for (auto& stage : band)
            if (stage != nullptr)
                stage->reset();
    for (auto& filter : e.isolateFilters)
        if (filter != nullptr)
            filter->reset();
    if (e.oversampler != nullptr)
        e.oversampler->reset();
}

//==============================================================================
void WeaverEngine::setBandGain (int band, float gainDb)
{
    if (! Impl::validBand (band))
        return;
    impl->gainDb[(size_t) band] = juce::jlimit (-12.0f, 12.0f, gainDb);
    if (impl->prepared)
        updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandQ (int band, double q)
{
    if (! Impl::validBand (band))
        return;
    impl->q[(size_t) band] = juce::jlimit (0.1, 30.0, q);
    if (impl->prepared)
        updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandFilterType (int band, int type)
{
    if (! Impl::validBand (band) || type < 0 || type >= kNumFilterTypes)
        return;
    const int previous = impl->type[(size_t) band];
    const bool enteringCut = (type == HighCut || type == LowCut) && previous != HighCut && previous != LowCut;
    impl->type[(size_t) band] = type;
    if (enteringCut)
        impl->q[(size_t) band] = 0.7071;
    if (impl->prepared && previous != type)
        updateFilterCoefficients (band, true);
}

void WeaverEngine::setBandSlope (int band, float slope)
{
    if (! Impl::validBand (band))
        return;
    const float clamped = juce::jlimit (0.0f, 1.0f, slope);
    const float previous = impl->slope[(size_t) band];
    impl->slope[(size_t) band] = clamped;
    if (! impl->prepared || std::abs (clamped - previous) <= 0.001f)
        return;
    updateFilterCoefficients (band, true);
}

void WeaverEngine::setIsolate (bool on, int band)
{
    auto& e = *impl;
    if (! on)
    {
        e.isolating = false;
        e.isolatedBand = -1;
        for (auto& filter : e.isolateFilters)
            if (filter != nullptr)
                filter->reset();
        return;
    }
    e.isolating = true;
    if (band < 0)
        return;
    e.isolatedBand = std::min (band, kNumBands - 1);
}

void WeaverEngine::updateFilterCoefficients (int band, bool publish)
{
    juce::ignoreUnused (band, publish);
}

void WeaverEngine::updateGlobalSaturation() {}

void WeaverEngine::updateTransformerFilter() {}

//==============================================================================
int WeaverEngine::getEqMode() const noexcept { return impl->eqMode; }
void WeaverEngine::setEqMode (int mode) noexcept { impl->eqMode = juce::jlimit (0, 5, mode); }
int WeaverEngine::getConsoleFlavour() const noexcept { return impl->consoleFlavour; }
void WeaverEngine::setConsoleFlavour (int flavour) noexcept { impl->consoleFlavour = juce::jlimit (0, 2, flavour); }
float WeaverEngine::getPunchySustain() const noexcept { return impl->punchySustain; }
void WeaverEngine::setPunchySustain (float sustain) noexcept { impl->punchySustain = juce::jlimit (0.4f, 0.9f, sustain); }
float WeaverEngine::getShelfDip() const noexcept { return impl->shelfDip; }
void WeaverEngine::setShelfDip (float dip) noexcept { impl->shelfDip = juce::jlimit (0.0f, 1.0f, dip); }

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
    return Impl::validBand (band) ? impl->gainDb[(size_t) band] : kDefaultGainDb;
}

double WeaverEngine::getBandQ (int band) const noexcept
{
    return Impl::validBand (band) ? impl->q[(size_t) band] : kDefaultQ;
}

int WeaverEngine::getBandFilterType (int band) const noexcept
{
    return Impl::validBand (band) ? impl->type[(size_t) band] : (int) Bell;
}

float WeaverEngine::getBandSlope (int band) const noexcept
{
    return Impl::validBand (band) ? impl->slope[(size_t) band] : kDefaultSlope;
}

bool WeaverEngine::isIsolating() const noexcept { return impl->isolating; }
int WeaverEngine::getIsolatedBand() const noexcept { return impl->isolatedBand; }
bool WeaverEngine::hasOversampler() const noexcept { return impl->oversampler != nullptr; }

float WeaverEngine::getOversamplerLatency() const noexcept
{
    return impl->oversampler != nullptr ? impl->oversampler->getLatencyInSamples() : 0.0f;
}

float WeaverEngine::getLastDriveSum() const noexcept { return impl->lastDriveSum; }
