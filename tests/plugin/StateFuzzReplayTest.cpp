// Replays the committed state-block seed corpus through the fuzz entry point, so the ordinary
// test run exercises what the fuzzer does (a broken invariant traps and fails the run).
#define VELA_NO_FUZZER_ENTRY 1
#include "tools/fuzz/StateFuzz.cpp"

#include <gtest/gtest.h>

TEST (StateFuzzReplay, SeedCorpusPassesTheEntryPoint)
{
    const auto corpus = juce::File (__FILE__).getParentDirectory().getParentDirectory().getChildFile ("fuzz/state");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (files.size(), 5) << corpus.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.getSize() == 0 || file.loadFileAsData (bytes));
        EXPECT_EQ (fuzzStateBlock (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
    }
}
