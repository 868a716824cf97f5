/*
 * Checks RingDelay against a deque model of a delay line: each output of process() is the input
 * from the set length earlier, whatever the block sizes, push() advances the line the same way
 * without output, and clear() empties it.
 */
#include <gtest/gtest.h>

#include "plugin/RingDelay.h"

#include <deque>

// Block-wise delay against a sample-by-sample model, for blocks shorter, equal and longer
// than the delay, and for push() standing in for process() on some blocks.
TEST (RingDelay, MatchesASampleBySampleDelayForAnyBlockSize)
{
    for (int length : { 0, 1, 4, 7 })
    {
        RingDelay delay;
        delay.setSize (length);
        // The model starts full of zeros, so each push-then-pop yields the sample from length
        // samples earlier; at length 0 every sample comes straight back.
        std::deque<float> model (length, 0.0f);
        float next = 1.0f;
        int blockIndex = 0;
        for (int n : { 1, 3, 4, 7, 2, 16, 5, 0, 9 })
        {
            std::vector<float> block (n);
            for (auto& s : block)
                s = next++;
            std::vector<float> expected;
            for (float s : block)
            {
                model.push_back (s);
                expected.push_back (model.front());
                model.pop_front();
            }
            // Every third block goes through push(); the model still advances, so the next
            // process() checks what it stored.
            if (++blockIndex % 3 == 0)
            {
                delay.push (block.data(), n);
                continue;
            }
            delay.process (block.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (block[(size_t) i], expected[(size_t) i]) << "L=" << length << " n=" << n << " i=" << i;
        }
    }
}

TEST (RingDelay, ClearEmptiesTheLine)
{
    RingDelay delay;
    delay.setSize (3);
    float a[3] = { 1, 2, 3 };
    delay.process (a, 3);
    delay.clear();
    float b[3] = { 4, 5, 6 };
    delay.process (b, 3);
    // Without clear() these would be 1 and 3.
    EXPECT_EQ (b[0], 0.0f);
    EXPECT_EQ (b[2], 0.0f);
}
