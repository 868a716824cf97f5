// Replays the committed fuzz seed corpus through the fuzz entry point, so the ordinary test run
// exercises the same code the fuzzer does (an invariant violation traps and fails the run).
#include "tools/fuzz/PresetXmlFuzz.cpp"

#include <gtest/gtest.h>

TEST (PresetXmlFuzzReplay, SeedCorpusPassesTheEntryPoint)
{
    const auto corpus = juce::File (__FILE__).getParentDirectory().getParentDirectory().getChildFile ("fuzz/preset");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (files.size(), 5) << corpus.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.getSize() == 0 || file.loadFileAsData (bytes));
        EXPECT_EQ (LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
    }
}
