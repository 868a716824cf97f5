#include "plugin/LucentWeaverProcessor.h"

#include "engine/kernels/KernelChoice.h"
#include "plugin/StateProperties.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double kConstructionSampleRate = 44100.0;
constexpr int kConstructionBlockSize = 512;
constexpr double kRampSeconds = 0.02;

bool modeRunsOversampled (int mode) noexcept
{
    return mode == BandLimits::Console || mode == BandLimits::MasterTube;
}
} // namespace

LucentWeaverProcessor::LucentWeaverProcessor (EditorFactory factory, ProgramsFactory programsFactory)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      editorFactory (factory)
{
    if (programsFactory != nullptr)
        programs = programsFactory (*this);

    // VELA_SIMD, read once when the plug-in loads, may force a kernel for a bug report.
    KernelChoice::applyFromEnvironment();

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

    // The oversampler's delay depends on neither rate nor block size, so it is known now. A host
    // reads it before activating us; were it first set in prepareToPlay, the change would reach
    // the host as a restart request from whatever thread runs our messages at that moment
    // (before an editor attaches the host's run loop, a thread of the wrapper's own).
    setLatencySamples (preparedLatency());
}

LucentWeaverProcessor::~LucentWeaverProcessor()
{
    // The LV2 wrapper destroys us on the host's thread while a message thread of its own runs the
    // parameter tree's timer, which writes moved values into the tree and restarts itself: torn
    // down under a flush in progress, the tree is freed memory in use. Other wrappers destroy us
    // on the message thread or under its lock already.
    if (wrapperType == wrapperType_LV2)
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
            teardownLock.emplace();

    for (int i = 0; i < kNumBands; ++i)
        for (const auto& id : { getBandParamID (i), getBandQParamID (i), getBandTypeParamID (i), getBandSlopeParamID (i) })
            apvts.removeParameterListener (id, this);
}

void LucentWeaverProcessor::parameterChanged (const juce::String&, float)
{
    bandParamsMoved.store (true, std::memory_order_release);
    bandSettingsMoves.fetch_add (1, std::memory_order_release);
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

int LucentWeaverProcessor::getNumPrograms()
{
    return programs != nullptr ? std::max (1, programs->count()) : 1;
}

const juce::String LucentWeaverProcessor::getProgramName (int index)
{
    return programs != nullptr && programs->count() > 0 ? programs->name (index) : juce::String ("Default");
}

void LucentWeaverProcessor::setCurrentProgram (int index)
{
    // The program already chosen is not chosen again: a host that sends the program it saved
    // with a session must not undo what was changed after it.
    if (programs == nullptr || ! juce::isPositiveAndBelow (index, programs->count()) || currentProgram.exchange (index) == index)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        programs->load (index);
        return;
    }
    programLoader.pending = index;
    programLoader.triggerAsyncUpdate();
}

void LucentWeaverProcessor::ProgramLoader::handleAsyncUpdate()
{
    if (const int index = pending.exchange (-1); index >= 0 && owner.programs != nullptr)
        owner.programs->load (index);
}

void LucentWeaverProcessor::followProgramOfState()
{
    if (programs == nullptr)
        return;
    const auto name = apvts.state.getProperty (StateProperties::presetName).toString();
    int program = 0;
    for (int i = 1; i < programs->count() && program == 0; ++i)
        if (programs->name (i) == name)
            program = i;
    currentProgram = program;
}

bool LucentWeaverProcessor::hasEditor() const
{
    return editorFactory != nullptr;
}

juce::AudioProcessorEditor* LucentWeaverProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

void LucentWeaverProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    renderingOffline.store (isNonRealtime);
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

    // prepare() then runs the colouration updates and every design with these settings (and,
    // offline, the matched designs there and then).
    audioEngine.setSynchronousDesigns (renderingOffline.load());
    EngineSync::storeGlobals (audioEngine, currentGlobals());
    for (int i = 0; i < kNumBands; ++i)
        EngineSync::applyBand (audioEngine, i, currentBand (i), { -1.0f, -1.0, -1.0f });

    const int numChannels = juce::jmax (1, getTotalNumOutputChannels());
    audioEngine.prepare ({ sampleRate, (juce::uint32) currentBlockSize, (juce::uint32) numChannels });

    // Unchanged since construction, so no change is reported; set again only should it ever differ.
    const int latency = preparedLatency();
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    for (auto* lines : { &dryDelay, &ballastDelay })
        for (auto& line : *lines)
            line.setSize (latency);
    ballastActive = false;
    bypassed = false;
    modeFade.prepare (sampleRate);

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
    inputTap.prepare (sampleRate);
}

int LucentWeaverProcessor::preparedLatency() const noexcept
{
    return audioEngine.hasOversampler() ? (int) std::lround (audioEngine.getOversamplerLatency()) : 0;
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
    // A mode switch's fade-out that ends inside this block: the switch is made at that sample,
    // so the silence between the fades lasts less than one engine sub-block whatever the host's
    // block size. A switch asked for since the last block starts fading here, so that its
    // silence is found too (after a bypassed block the switch is made at once instead).
    if (! bypassed && activeParam->load() > 0.5f && audioEngine.isPrepared() && switchWanted (currentGlobals()))
        modeFade.requestSwitch();
    const int toSilence = modeFade.samplesToSilence();
    const int total = buffer.getNumSamples();

    if (toSilence > 0 && toSilence < total && activeParam->load() > 0.5f)
    {
        juce::AudioBuffer<float> first (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, toSilence);
        juce::AudioBuffer<float> rest (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), toSilence,
                                       total - toSilence);
        processPiece (first);
        processPiece (rest);
        return;
    }

    processPiece (buffer);
}

bool LucentWeaverProcessor::switchWanted (const EngineSync::Globals& wanted) const noexcept
{
    // The flavour is heard only in Console.
    const int mode = audioEngine.getEqMode();
    const bool flavourHeard = wanted.eqMode == BandLimits::Console || mode == BandLimits::Console;
    return wanted.eqMode != mode || (flavourHeard && wanted.consoleFlavour != audioEngine.getConsoleFlavour());
}

void LucentWeaverProcessor::applyGlobalsThroughFade (bool resuming) noexcept
{
    const auto wanted = currentGlobals();

    if (modeFade.isSilent())
    {
        // The output is silent: switch, start the new mode's colouration from a clean state,
        // fade in.
        EngineSync::applyGlobals (audioEngine, wanted);
        audioEngine.clearColourationState();
        modeFade.fadeIn();
        return;
    }

    const bool switching = switchWanted (wanted);

    if (! switching || resuming || ! audioEngine.isPrepared())
    {
        // Coming out of bypass the block fades in by itself: switch at once.
        if (switching)
            modeFade.reset();
        EngineSync::applyGlobals (audioEngine, wanted);
        return;
    }

    // Everything but the switch itself applies now; the switch waits for the fade's silence.
    auto meanwhile = wanted;
    meanwhile.eqMode = audioEngine.getEqMode();
    meanwhile.consoleFlavour = audioEngine.getConsoleFlavour();
    EngineSync::applyGlobals (audioEngine, meanwhile);
    modeFade.requestSwitch();
}

void LucentWeaverProcessor::processPiece (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    for (int ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);
    zeroNonFiniteInput (buffer);
    inputTap.push (buffer.getReadPointer (0), getTotalNumInputChannels() > 1 && numChannels > 1 ? buffer.getReadPointer (1) : nullptr,
                       numSamples);

    // A host may switch between real-time playback and an offline render at any time; the
    // engine takes the switch on its own thread, at a block boundary.
    if (const bool offline = renderingOffline.load (std::memory_order_relaxed); offline != audioEngine.hasSynchronousDesigns())
        audioEngine.setSynchronousDesigns (offline);

    if (activeParam->load() <= 0.5f)
    {
        processBypassed (buffer);
        return;
    }
    const bool resuming = std::exchange (bypassed, false);

    applyGlobalsThroughFade (resuming);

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
    // bands (nothing moved, nothing ramping) has nothing to sync, and sub-blocks would only cut the
    // engine's work into pieces (each rebuilding its pipeline of sections): the whole piece goes at
    // once then, except in Punchy, whose envelopes step once per engine block.
    const bool syncBands = bandsNeedSync();
    const int subBlock = syncBands || audioEngine.getEqMode() == BandLimits::Punchy ? kMaxSubBlock : numSamples;
    for (int start = 0; start < numSamples; start += subBlock)
    {
        const int n = juce::jmin (subBlock, numSamples - start);
        if (syncBands)
            syncBandsIntoEngine (n);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) start,
                                            (size_t) n);
        // The piece's input was made finite above, before anything read it.
        audioEngine.process (block, WeaverEngine::Input::Finite);
    }

    // Ballast keeps the total delay at the reported latency whenever the oversampled path is idle.
    const bool wanted = ! (modeRunsOversampled (audioEngine.getEqMode()) && audioEngine.hasOversampler()
                           && ! audioEngine.isIsolating());
    if (wanted != ballastActive)
    {
        // Right after a bypassed block the lines hold the last L input samples: carrying on from
        // them keeps time. Otherwise what they hold is stale.
        if (! (wanted && resuming))
            for (auto& line : ballastDelay)
                line.clear();
        ballastActive = wanted;
    }
    if (ballastActive)
        applyBallast (buffer);

    // After the ballast, so the dip's silence is where the output is, whichever path it took.
    modeFade.apply (buffer);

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
        auto target = currentBand (i);
        auto& gs = gainSmoothers[(size_t) i];
        auto& qs = qSmoothers[(size_t) i];
        auto& ss = slopeSmoothers[(size_t) i];

        gs.setTargetValue (target.gainDb);
        qs.setTargetValue ((float) target.q);
        ss.setTargetValue (target.slope);

        // A value still ramping is always written; a settled one only once it moved past its
        // threshold, so idle bands cost a comparison.
        const EngineSync::Tolerance tolerance { gs.isSmoothing() ? -1.0f : 0.01f, qs.isSmoothing() ? -1.0 : 0.05,
                                                ss.isSmoothing() ? -1.0f : 0.005f };
        target.gainDb = gs.skip (numSamples);
        target.q = qs.skip (numSamples);
        target.slope = ss.skip (numSamples);
        EngineSync::applyBand (audioEngine, i, target, tolerance);

        if (gs.isSmoothing() || qs.isSmoothing() || ss.isSmoothing())
            ++rampingBands;
    }
}

EngineSync::Globals LucentWeaverProcessor::currentGlobals() const noexcept
{
    return EngineSync::globalsFromValues (eqModeParam->load(), consoleParam->load(), sustainParam->load(),
                                          shelfDipParam->load());
}

EngineSync::Band LucentWeaverProcessor::currentBand (int band) const noexcept
{
    const auto& p = bandParams[(size_t) band];
    return { p.gain->load(), (double) p.q->load(), (int) p.type->load(), p.slope->load() };
}

void LucentWeaverProcessor::applyBallast (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
        ballastDelay[(size_t) ch].process (buffer.getWritePointer (ch), numSamples);
}

void LucentWeaverProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
    zeroNonFiniteInput (buffer);
    processBypassed (buffer);
}

// A NaN or infinity from the host would reach the output through the dry lines and the mix
// even though the engine drops it: it becomes silence before anything keeps it.
void LucentWeaverProcessor::zeroNonFiniteInput (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        WeaverEngine::silenceNonFinite (buffer.getWritePointer (ch), buffer.getNumSamples());
}

// Bypassed output is the input delayed by L through the ballast lines, whatever the mode. The
// dry lines keep taking the input, so the mix finds the right history when processing resumes.
void LucentWeaverProcessor::processBypassed (juce::AudioBuffer<float>& buffer)
{
    // While the oversampled path carried the delay the ballast lines sat idle, holding nothing
    // current; the dry lines hold the last L input samples, so the delayed input carries on
    // from exactly where the processed output stops.
    if (! bypassed && ! ballastActive)
        for (size_t ch = 0; ch < ballastDelay.size(); ++ch)
            ballastDelay[ch].copyStateFrom (dryDelay[ch]);
    bypassed = true;

    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        dryDelay[(size_t) ch].push (buffer.getReadPointer (ch), numSamples);
        ballastDelay[(size_t) ch].process (buffer.getWritePointer (ch), numSamples);
    }
}

void LucentWeaverProcessor::feedAnalyzer (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Only an open editor draws the spectrum: a closed one (most instances of a session, most of
    // the time) costs no copy.
    if (numChannels < 1 || numSamples < 1 || spectrumViewers.load (std::memory_order_relaxed) == 0)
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
