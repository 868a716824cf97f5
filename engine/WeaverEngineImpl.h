#pragma once

// Private state of WeaverEngine, shared by the engine's own translation units only.

#include "engine/WeaverEngine.h"

#include <array>
#include <atomic>
#include <memory>

struct WeaverEngine::Impl
{
    using StageFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    using StageCoefficients = juce::dsp::IIR::Coefficients<float>;

    // Band settings (written on the engine's own thread).
    std::array<float, kNumBands> gainDb {};
    std::array<double, kNumBands> q {};
    std::array<int, kNumBands> type {};
    std::array<float, kNumBands> slope {};

    // Written from the message thread while audio may run.
    std::array<std::atomic<bool>, kNumBands> bypass {};
    std::array<std::atomic<int>, kNumBands> channel {};
    std::atomic<int> routedCount { 0 };

    // Per-block stage filters (shelves, all pass) and the coefficient sets of the current design.
    std::array<std::array<std::unique_ptr<StageFilter>, kMaxStages>, kNumBands> stages;
    std::array<int, kNumBands> stageCount {};
    std::array<std::array<StageCoefficients::Ptr, kMaxStages>, kNumBands> stageCoefficients;
    std::array<int, kNumBands> stageCoefficientCount {};

    // Punchy dynamics.
    std::array<float, kNumBands> envelope {};
    std::array<float, kNumBands> attack {};
    std::array<float, kNumBands> release {};

    // Isolation.
    bool isolating = false;
    int isolatedBand = -1;
    std::array<std::unique_ptr<StageFilter>, 2> isolateFilters;

    // Global mode fields.
    int eqMode = Normal;
    int consoleFlavour = British;
    float punchySustain = 0.65f;
    float shelfDip = 0.0f;

    // Colouration state; handed to the colouration stage once it is wired in.
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    float lastDriveSum = 0.0f;

    // Single-channel scratch for bands routed to mid or side.
    juce::AudioBuffer<float> scratch;

    // Run state.
    double sampleRate = 44100.0;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    bool prepared = false;
    std::atomic<int> prepareCounter { 0 };

    bool withMatchedDesigner = false;
    bool withSnapshots = false;

    static bool validBand (int band) noexcept { return band >= 0 && band < kNumBands; }
};
