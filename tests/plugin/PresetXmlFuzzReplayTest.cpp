/*
 * Runs each saved "preset" fuzz input through the fuzzer entry point as an ordinary test.
 */
#include "tools/fuzz/PresetXmlFuzz.cpp"

#include "tests/plugin/FuzzCorpusReplay.h"

TEST (PresetXmlFuzzReplay, SeedCorpusPassesTheEntryPoint)
{
    // Including the fuzzer source above puts LLVMFuzzerTestOneInput in this translation unit, so
    // it can be passed directly.
    replayFuzzCorpus ("preset", LLVMFuzzerTestOneInput);
}
