#pragma once

#include "tools/vela-render/HostedPlugin.h"

#include <vector>

// Audio helpers shared by the host compatibility tests: test signals, feeding a loaded instance
// in a host's block pattern, and scanning its output.
namespace hostaudio
{
// Uniform noise in -amplitude..amplitude, the same for the same seed.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, juce::int64 seed, float amplitude = 0.5f);

// Processes `audio` in place, in blocks whose sizes repeat `pattern` (a size of 0 is passed to the
// plug-in as an empty block, as some hosts do to flush parameters).
void processInBlocks (HostedPlugin&, juce::AudioBuffer<float>& audio, const std::vector<int>& pattern);

// Sizes that wander below, at and above `prepared`, with empty and one-sample blocks among them.
std::vector<int> variableBlockPattern (int prepared);

// The first sample that is NaN, infinite or subnormal, as "channel c, sample i (value)"; empty if
// every sample is a normal number or zero.
std::string firstBadSample (const juce::AudioBuffer<float>&, int numSamples = -1);

// Largest absolute difference between the two buffers from `from` on (channels and length must match).
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0);
} // namespace hostaudio
