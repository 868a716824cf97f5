// Replays the state fuzzer's seed corpus through fuzzStateBlock.
#define VELA_NO_FUZZER_ENTRY 1
#include "tools/fuzz/StateFuzz.cpp"

#include "tests/plugin/FuzzCorpusReplay.h"

TEST (StateFuzzReplay, SeedCorpusPassesTheEntryPoint)
{
    replayFuzzCorpus ("state", fuzzStateBlock);
}
