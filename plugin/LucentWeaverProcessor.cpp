#include "plugin/LucentWeaverProcessor.h"

#include "editor/LucentWeaverEditor.h"

#include <cmath>

namespace
{
constexpr double kConstructionSampleRate = 44100.0;
constexpr int kConstructionBlockSize = 512;
constexpr double kRampSeconds = 0.02;

bool modeRunsOversampled (int mode) noexcept
{
    return mode == WeaverEngine::Console || mode == WeaverEngine::MasterTube;
}
} // namespace

LucentWeaverProcessor::LucentWeaverProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    selectedBandParam = apvts.getRawParameterValue (ParamIDs::selectedBand);
    activeParam = apvts.getRawParameterValue (ParamIDs::active);
    mixParam = apvts.getRawParameterValue (ParamIDs::mix);
    eqModeParam = apvts.getRawParameterValue (ParamIDs::eqMode);
    consoleParam = apvts.getRawParameterValue (ParamIDs::vintageConsole);
    sustainParam = apvts.getRawParameterValue (ParamIDs::punchySustain);
    shelfDipParam = apvts.getRawParameterValue (ParamIDs::shelfDip);

    for (int i = 0; i < kNumBands; ++i)
    {
        auto& p = bandParams[(size_t) i];
        p.gain = apvts.getRawParameterValue (getBandParamID (i));
        p.q = apvts.getRawParameterValue (getBandQParamID (i));
        p.type = apvts.getRawParameterValue (getBandTypeParamID (i));
        p.slope = apvts.getRawParameterValue (getBandSlopeParamID (i));
        for (const auto& id : { getBandParamID (i), getBandQParamID (i), getBandTypeParamID (i), getBandSlopeParamID (i) })
            apvts.addParameterListener (id, this);
    }

    // Usable before the host's first prepareToPlay.
    audioEngine.prepare ({ kConstructionSampleRate, (juce::uint32) kConstructionBlockSize, 2 });
    dryBuffer.setSize (2, kConstructionBlockSize);
}

LucentWeaverProcessor::~LucentWeaverProcessor()
{
    for (int i = 0; i < kNumBands; ++i)
        for (const auto& id : { getBandParamID (i), getBandQParamID (i), getBandTypeParamID (i), getBandSlopeParamID (i) })
            apvts.removeParameterListener (id, this);
}

void LucentWeaverProcessor::parameterChanged (const juce::String&, float)
{
    bandParamsMoved.store (true, std::memory_order_release);
}

juce::AudioProcessorValueTreeState::ParameterLayout LucentWeaverProcessor::createParameterLayout()
{
    return ParameterLayout::create();
}

juce::String LucentWeaverProcessor::getBandParamID (int i) { return ParameterLayout::bandParamID (ParamIDs::BandGain, i); }
juce::String LucentWeaverProcessor::getBandQParamID (int i) { return ParameterLayout::bandParamID (ParamIDs::BandQ, i); }
juce::String LucentWeaverProcessor::getBandTypeParamID (int i) { return ParameterLayout::bandParamID (ParamIDs::BandType, i); }
juce::String LucentWeaverProcessor::getBandSlopeParamID (int i) { return ParameterLayout::bandParamID (ParamIDs::BandSlope, i); }

const juce::String LucentWeaverProcessor::getName() const
{
    return "VELA EQ Obsidian";
}

bool LucentWeaverProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* LucentWeaverProcessor::createEditor()
{
    return new LucentWeaverEditor (*this);
}

bool LucentWeaverProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void LucentWeaverProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    for (int i = 0; i < kNumBands; ++i)
    {
        const auto& p = bandParams[(size_t) i];
        audioEngine.setBandGain (i, p.gain->load());
        audioEngine.setBandQ (i, p.q->load());
        audioEngine.setBandFilterType (i, (int) p.type->load());
        audioEngine.setBandSlope (i, p.slope->load());
    }

    const int numChannels = juce::jmax (1, getTotalNumOutputChannels());
    audioEngine.prepare ({ sampleRate, (juce::uint32) currentBlockSize, (juce::uint32) numChannels });

    const int latency = audioEngine.hasOversampler() ? (int) std::lround (audioEngine.getOversamplerLatency()) : 0;
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    for (auto* lines : { &dryDelay, &ballastDelay })
        for (auto& line : *lines)
            line.setSize (latency);
    ballastActive = false;

    dryBuffer.setSize (numChannels, currentBlockSize);

    const int rampSteps = (int) std::floor (sampleRate * kRampSeconds);
    for (int i = 0; i < kNumBands; ++i)
    {
        const auto& p = bandParams[(size_t) i];
        gainSmoothers[(size_t) i].reset (rampSteps);
        gainSmoothers[(size_t) i].setCurrentAndTargetValue (p.gain->load());
        qSmoothers[(size_t) i].reset (rampSteps);
        qSmoothers[(size_t) i].setCurrentAndTargetValue (p.q->load());
        slopeSmoothers[(size_t) i].reset (rampSteps);
        slopeSmoothers[(size_t) i].setCurrentAndTargetValue (p.slope->load());
    }
    forceBandSync = true;
    mixSmoother.reset (rampSteps);
    mixSmoother.setCurrentAndTargetValue (mixParam->load());

    analyzer.reset (sampleRate);
}

void LucentWeaverProcessor::releaseResources()
{
    audioEngine.clearState();
    analyzer.reset();
}

void LucentWeaverProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int total = buffer.getNumSamples();
    if (total <= currentBlockSize && buffer.getNumChannels() <= dryBuffer.getNumChannels())
    {
        processChunk (buffer);
        return;
    }

    // A host that exceeds the prepared block size (or channel count) still gets a full result:
    // the block is processed in pieces that fit what was prepared, without allocating.
    const int channels = juce::jmin (buffer.getNumChannels(), dryBuffer.getNumChannels());
    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, total);

    for (int start = 0; start < total; start += currentBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (currentBlockSize, total - start));
        processChunk (piece);
    }
}

void LucentWeaverProcessor::processChunk (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    for (int ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    if (activeParam->load() <= 0.5f)
    {
        applyBallast (buffer);
        return;
    }

    // Global settings.
    bool globalChange = false;
    if (const int mode = (int) eqModeParam->load(); mode != audioEngine.getEqMode())
    {
        audioEngine.setEqMode (mode);
        audioEngine.updateTransformerFilter();
        audioEngine.updateGlobalSaturation();
        globalChange = true;
    }
    if (const int flavour = (int) consoleParam->load(); flavour != audioEngine.getConsoleFlavour())
    {
        audioEngine.setConsoleFlavour (flavour);
        audioEngine.updateTransformerFilter();
        audioEngine.updateGlobalSaturation();
        globalChange = true;
    }
    audioEngine.setPunchySustain (juce::jlimit (0.4f, 0.9f, sustainParam->load()));
    if (const float dip = juce::jlimit (0.0f, 1.0f, shelfDipParam->load());
        std::abs (dip - audioEngine.getShelfDip()) >= 1.0e-6f)
    {
        audioEngine.setShelfDip (dip);
        globalChange = true;
    }
    if (globalChange && audioEngine.isPrepared())
        for (int i = 0; i < kNumBands; ++i)
            audioEngine.updateFilterCoefficients (i, true);

    // Mix runs unless the band is being auditioned alone.
    mixSmoother.setTargetValue (mixParam->load());
    const bool isolating = isolateRequested.load();
    const bool runMix = ! isolating && (mixSmoother.getTargetValue() < 1.0f || mixSmoother.isSmoothing());

    // Dry copy, delayed like the processed path. When the mix will not use it, the delay lines
    // are only kept filled, so a later mix move starts from the right dry history.
    if (runMix)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);
        for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
            dryDelay[(size_t) ch].process (dryBuffer.getWritePointer (ch), numSamples);
    }
    else
    {
        for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
            dryDelay[(size_t) ch].push (buffer.getReadPointer (ch), numSamples);
    }

    // Isolation (audition of the selected band).
    if (isolating)
    {
        const int band = juce::jlimit (0, kNumBands - 1, (int) selectedBandParam->load());
        if (! audioEngine.isIsolating() || audioEngine.getIsolatedBand() != band)
            audioEngine.setIsolate (true, band);
    }
    else if (audioEngine.isIsolating())
    {
        audioEngine.setIsolate (false, -1);
    }

    // Engine in sub-blocks, so parameter moves land every 128 samples at most. An idle set of
    // bands (nothing moved, nothing ramping) has nothing to sync.
    const bool syncBands = bandsNeedSync();
    for (int start = 0; start < numSamples; start += kMaxSubBlock)
    {
        const int n = juce::jmin (kMaxSubBlock, numSamples - start);
        if (syncBands)
            syncBandsIntoEngine (n);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start,
                                            (size_t) n);
        audioEngine.process (block);
    }

    // Ballast keeps the total delay at the reported latency whenever the oversampled path is idle.
    const bool wanted = ! (modeRunsOversampled (audioEngine.getEqMode()) && audioEngine.hasOversampler()
                           && ! audioEngine.isIsolating());
    if (wanted != ballastActive)
    {
        for (auto& line : ballastDelay)
            line.clear();
        ballastActive = wanted;
    }
    if (ballastActive)
        applyBallast (buffer);

    if (runMix)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const float m = mixSmoother.getNextValue();
            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* out = buffer.getWritePointer (ch);
                out[j] = (1.0f - m) * dryBuffer.getSample (ch, j) + m * out[j];
            }
        }
    }
    else
    {
        mixSmoother.skip (numSamples);
    }

    feedAnalyzer (buffer);
}

bool LucentWeaverProcessor::bandsNeedSync() noexcept
{
    const bool moved = bandParamsMoved.exchange (false, std::memory_order_acq_rel);
    const bool changed = moved || forceBandSync || rampingBands > 0;
    forceBandSync = false;
    return changed;
}

void LucentWeaverProcessor::syncBandsIntoEngine (int numSamples)
{
    rampingBands = 0;
    for (int i = 0; i < kNumBands; ++i)
    {
        const auto& p = bandParams[(size_t) i];
        const float last[4] = { p.gain->load(), p.q->load(), p.type->load(), p.slope->load() };
        auto& gs = gainSmoothers[(size_t) i];
        auto& qs = qSmoothers[(size_t) i];
        auto& ss = slopeSmoothers[(size_t) i];

        gs.setTargetValue (last[0]);
        qs.setTargetValue (last[1]);
        ss.setTargetValue (last[3]);

        if (const int type = (int) last[2]; type != audioEngine.getBandFilterType (i))
            audioEngine.setBandFilterType (i, type);

        const bool gainRamping = gs.isSmoothing();
        const bool qRamping = qs.isSmoothing();
        const bool slopeRamping = ss.isSmoothing();
        const float g = gs.skip (numSamples);
        const float q = qs.skip (numSamples);
        const float s = ss.skip (numSamples);

        if (gainRamping || std::abs (g - audioEngine.getBandGain (i)) > 0.01f)
            audioEngine.setBandGain (i, g);
        if (qRamping || std::abs ((double) q - audioEngine.getBandQ (i)) > 0.05)
            audioEngine.setBandQ (i, q);
        if (slopeRamping || std::abs (s - audioEngine.getBandSlope (i)) > 0.005f)
            audioEngine.setBandSlope (i, s);

        if (gs.isSmoothing() || qs.isSmoothing() || ss.isSmoothing())
            ++rampingBands;
    }
}

void LucentWeaverProcessor::applyBallast (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
        ballastDelay[(size_t) ch].process (buffer.getWritePointer (ch), numSamples);
}

void LucentWeaverProcessor::feedAnalyzer (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numChannels < 1 || numSamples < 1)
        return;

    if (numChannels == 1)
    {
        analyzer.pushSamples (buffer.getReadPointer (0), numSamples);
        return;
    }

    // 0.5 l + 0.5 r is exactly 0.5 (l + r): halving is exact in binary floating point.
    float* mono = dryBuffer.getWritePointer (0);
    juce::FloatVectorOperations::copyWithMultiply (mono, buffer.getReadPointer (0), 0.5f, numSamples);
    juce::FloatVectorOperations::addWithMultiply (mono, buffer.getReadPointer (1), 0.5f, numSamples);
    analyzer.pushSamples (mono, numSamples);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LucentWeaverProcessor();
}
