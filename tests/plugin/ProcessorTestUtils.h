#pragma once

#include "plugin/LucentWeaverProcessor.h"

#include <memory>
#include <vector>

// A processor prepared like a host would: layout, rate, block size.
struct PreparedProcessor
{
    explicit PreparedProcessor (int channels = 2, double rate = 48000.0, int block = 512)
        : processor (std::make_unique<LucentWeaverProcessor>())
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->setBusesLayout (layout);
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    // Sets a parameter by ID to a real (unnormalised) value, as a host would.
    void set (const juce::String& id, float realValue)
    {
        auto* param = processor->apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (realValue));
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        processor->processBlock (buffer, midi);
        midi.clear();
    }

    int latency() const { return processor->getLatencySamples(); }

    std::unique_ptr<LucentWeaverProcessor> processor;
    // Made with the processor: the first MidiBuffer of a process registers JUCE's leak counter,
    // a one-off heap call that is the test's, not the audio path's.
    juce::MidiBuffer midi;
};

// Channel 0 of a prepared processor's answer to a unit impulse on both channels, `length`
// samples run in blocks of `block`.
inline std::vector<float> stereoImpulseResponse (juce::AudioProcessor& p, int length, int block)
{
    std::vector<float> out;
    out.reserve ((size_t) length);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += block)
    {
        buffer.clear();
        if (start == 0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, 0, 1.0f);
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}
