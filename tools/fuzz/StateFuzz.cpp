// Fuzz entry point for host state blocks: the bytes go to setStateInformation exactly as a host
// would hand them over. One processor serves every input (building one per input made the fuzzer
// crawl); before each input it is put back to a fresh instance's state, so an input's outcome
// never depends on the inputs before it. Afterwards every parameter must be finite and in range, both engines must
// agree on routing with consistent routed counts, and a save/load round trip must be lossless.
// Anything else traps.
//
// Built as a libFuzzer target with clang (-fsanitize=fuzzer,address); the ordinary test run
// replays its seed corpus through fuzzStateBlock (define VELA_NO_FUZZER_ENTRY to leave out the
// libFuzzer symbol).

#include "plugin/LucentWeaverProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

struct FuzzTarget
{
    LucentWeaverProcessor processor;
    juce::MemoryBlock freshState;

    FuzzTarget() { processor.getStateInformation (freshState); }
};

// Built once, then reset to the state it was built with (every parameter at its default, no root
// attributes, every band routed to both channels and active).
LucentWeaverProcessor& stateFuzzProcessor()
{
    static FuzzTarget target;
    target.processor.setStateInformation (target.freshState.getData(), (int) target.freshState.getSize());
    return target.processor;
}

void checkStateInvariants (LucentWeaverProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    }
    int routed = 0;
    for (int band = 0; band < LucentWeaverProcessor::kNumBands; ++band)
    {
        const int a = p.audioEngine.getBandChannel (band);
        check (a >= 0 && a <= 2);
        check (p.displayEngine.getBandChannel (band) == a);
        check (p.displayEngine.isBandBypassed (band) == p.audioEngine.isBandBypassed (band));
        routed += a != 0 ? 1 : 0;
    }
    check (p.audioEngine.getRoutedBandCount() == routed);
    check (p.displayEngine.getRoutedBandCount() == routed);
}
} // namespace

int fuzzStateBlock (const uint8_t* data, size_t size)
{
    auto& p = stateFuzzProcessor();
    p.setStateInformation (data, (int) std::min<size_t> (size, 1u << 24));
    checkStateInvariants (p);

    // Whatever was accepted saves and restores to the same parameters.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    std::vector<float> before;
    for (auto* param : p.getParameters())
        before.push_back (param->getValue());
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
        check (params[i]->getValue() == before[(size_t) i]);
    checkStateInvariants (p);
    return 0;
}

#ifndef VELA_NO_FUZZER_ENTRY
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzStateBlock (data, size);
}
#endif
