// The audio path never allocates: processing and the per-sub-block redesigns the processor makes.

#include "tests/common/AllocationCounter.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

// Checks that the processing path allocates no memory. A prepared stereo engine at 48 kHz with
// 512-sample blocks gets every filter type spread over its bands, mixed gains and slopes, and one
// side-routed and one mid-routed band. Inside the counting scope it steps through six EQ modes,
// changing settings before each of eight 128-sample sub-blocks, then toggles isolation and clears
// state, expecting zero allocations.
TEST (EngineRealtime, ProcessAndRedesignsDoNotAllocate)
{
    auto engine = makeEngine (48000.0, 2, 512);
    const int types[] = { BandLimits::Bell, BandLimits::LowShelf, BandLimits::HighShelf, BandLimits::HighCut,
                          BandLimits::LowCut, BandLimits::Notch, BandLimits::BandPass, BandLimits::AllPass };
    for (int b = 0; b < WeaverEngine::kNumBands; b += 3)
    {
        // Stepping by 3 and cycling the eight types puts each type on several bands.
        engine->setBandFilterType (b, types[(b / 3) % 8]);
        engine->setBandGain (b, (b % 2) ? 6.0f : -6.0f);
        engine->setBandSlope (b, (float) (b % 10) / 10.0f);
    }
    engine->exchangeBandChannel (40, 1);
    engine->exchangeBandChannel (61, 2);

    std::vector<float> left (512, 0.25f), right (512, -0.125f);
    float* channels[] = { left.data(), right.data() };
    juce::dsp::AudioBlock<float> block (channels, 2, 512);

    // Only work done after this point is counted; prepare and the setup above may allocate.
    AllocationCounter::Scope scope;
    for (int mode = 0; mode < 6; ++mode)
    {
        engine->setEqMode (mode);
        engine->setShelfDip (0.7f);
        for (int b = 0; b < WeaverEngine::kNumBands; ++b)
            engine->updateFilterCoefficients (b, true);
        for (int sub = 0; sub < 8; ++sub)
        {
            // New gain, Q and slope on every other band before each sub-block force redesigns
            // between process calls.
            for (int b = 0; b < WeaverEngine::kNumBands; b += 2)
            {
                engine->setBandGain (b, (float) (sub - 4) * 2.5f);
                engine->setBandQ (b, 0.5 + sub * 0.7);
                engine->setBandSlope (b, (float) sub / 7.0f);
            }
            engine->setBandFilterType (9, types[sub]);
            // The sub-block views the first 128 samples of the same buffers, so no audio memory is
            // created here.
            auto sub128 = block.getSubBlock (0, 128);
            engine->process (sub128);
        }
        engine->process (block);
    }
    engine->setIsolate (true, 53);
    engine->process (block);
    engine->setIsolate (false, -1);
    engine->clearState();
    EXPECT_EQ (scope.count(), 0u);
}
