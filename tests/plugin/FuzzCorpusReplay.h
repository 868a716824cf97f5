#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Replays a committed fuzz seed corpus (tests/fuzz/<name>) through a fuzz entry point, so the
// ordinary test run exercises the code the fuzzer does; a broken invariant traps and fails it.
inline void replayFuzzCorpus (const char* name, int (*entryPoint) (const uint8_t*, size_t))
{
    const auto corpus = juce::File (__FILE__).getParentDirectory().getParentDirectory().getChildFile ("fuzz").getChildFile (name);
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (files.size(), 5) << corpus.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.getSize() == 0 || file.loadFileAsData (bytes));
        EXPECT_EQ (entryPoint (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
    }
}
