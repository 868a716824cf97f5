/*
 * Builds test signals, drives a hosted instance the way a host cuts audio into blocks, and checks
 * the results. A seeded juce::Random gives repeatable noise. processInBlocks passes windows over
 * one buffer to the instance's processBlock, sharing one empty MIDI buffer. firstBadSample and
 * maxDifference then scan what came out.
 */
#include "tests/host/HostAudio.h"

#include <cmath>

namespace hostaudio
{
juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed, float amplitude)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

void processInBlocks (HostedPlugin& plugin, juce::AudioBuffer<float>& audio, const std::vector<int>& pattern)
{
    juce::MidiBuffer midi;
    const int total = audio.getNumSamples();
    size_t next = 0;

    for (int start = 0; start < total;)
    {
        // The last block is clipped to what remains: 1000 samples with pattern {512} give 512,
        // then 488. An entry of 0 gives an empty block that does not advance start. The pattern
        // must not be empty, since its size is the modulus.
        const int n = std::min (pattern[next], total - start);
        next = (next + 1) % pattern.size();
        // The view points into audio's channel data at start without copying, so the plug-in's
        // output lands in place.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        plugin.getInstance().processBlock (view, midi);
        start += n;
    }
}

std::vector<int> variableBlockPattern (int prepared)
{
    // For prepared 512 this is {512, 1, 259, 0, 17, 512, 128, 129, 1, 511, 5}.
    return { prepared, 1, prepared / 2 + 3, 0, 17, prepared, 128, 129, 1, prepared - 1, 5 };
}

std::string firstBadSample (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int n = numSamples < 0 ? buffer.getNumSamples() : numSamples;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* data = buffer.getReadPointer (ch);

        for (int i = 0; i < n; ++i)
        {
            const int kind = std::fpclassify (data[i]);

            // Subnormal, NaN and infinite values all fall outside these two classes.
            if (kind != FP_NORMAL && kind != FP_ZERO)
                return "channel " + std::to_string (ch) + ", sample " + std::to_string (i) + " (" + std::to_string (data[i]) + ")";
        }
    }

    return {};
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
    float worst = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return worst;
}
} // namespace hostaudio
