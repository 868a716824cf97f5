// Fuzz entry point for host state blocks: the bytes go to setStateInformation exactly as a host
// would hand them over. One processor serves every input (building one per input made the fuzzer
// crawl); before each input it is back in a fresh instance's state, so an input's outcome never
// depends on the inputs before it. Afterwards every parameter must be finite and in range, both
// engines must agree on routing with consistent routed counts, and a save/load round trip must be
// lossless. Anything else traps.
//
// Most inputs are refused. A refusal returns before the parameter tree is replaced, so an input
// that leaves the fresh tree in place changed nothing: the fresh state's checks, made once when
// the target is built, cover it, and no reset is needed before the next input.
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

// Whatever the processor holds saves and restores to the same parameters.
void checkStateAndRoundTrip (LucentWeaverProcessor& p)
{
    checkStateInvariants (p);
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
}

struct FuzzTarget
{
    LucentWeaverProcessor processor;
    juce::ValueTree freshCopy; // the parameter tree a fresh instance's state loads to
    juce::ValueTree freshTree; // the parameter tree while the processor holds the fresh state
    bool dirty = false;

    FuzzTarget()
    {
        juce::MemoryBlock freshState;
        processor.getStateInformation (freshState);
        processor.setStateInformation (freshState.getData(), (int) freshState.getSize());
        freshCopy = processor.apvts.state.createCopy();
        freshTree = processor.apvts.state;
        checkStateAndRoundTrip (processor);
        dirty = true;
    }

    // Back to the state it was built with (every parameter at its default, no root attributes,
    // every band routed to both channels and active), when the last input moved it: the same
    // tree and routing that loading the fresh state gives, without parsing it again.
    LucentWeaverProcessor& reset()
    {
        if (dirty)
        {
            processor.apvts.replaceState (freshCopy.createCopy());
            processor.applyBandRoutingFromState (processor.apvts.state);
            freshTree = processor.apvts.state;
            dirty = false;
        }
        return processor;
    }
};
} // namespace

int fuzzStateBlock (const uint8_t* data, size_t size)
{
    static FuzzTarget target;
    auto& p = target.reset();
    p.setStateInformation (data, (int) std::min<size_t> (size, 1u << 24));
    if (p.apvts.state == target.freshTree)
        return 0;
    target.dirty = true;
    checkStateAndRoundTrip (p);
    return 0;
}

#ifndef VELA_NO_FUZZER_ENTRY
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzStateBlock (data, size);
}
#endif
