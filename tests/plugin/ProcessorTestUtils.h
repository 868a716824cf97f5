#pragma once

#include "plugin/LucentWeaverProcessor.h"

#include <memory>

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
