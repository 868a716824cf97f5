#pragma once

#include <cstring>
#include <vector>

// A fixed delay of L samples. The line holds the last L input samples, oldest first; blocks
// move through it with a few memory moves instead of a per-sample loop. Sized outside the
// audio thread; processing never allocates. L = 0 passes audio through.
class RingDelay
{
public:
    void setSize (int lengthInSamples)
    {
        length = lengthInSamples > 0 ? lengthInSamples : 0;
        line.assign ((size_t) (length > 1 ? length : 1), 0.0f);
        scratch.assign (line.size(), 0.0f);
    }

    void clear() noexcept { std::memset (line.data(), 0, line.size() * sizeof (float)); }

    int getLength() const noexcept { return length; }

    // Takes over another line's history (same length), as if the same input had gone through.
    void copyStateFrom (const RingDelay& other) noexcept
    {
        if (other.line.size() == line.size())
            std::memcpy (line.data(), other.line.data(), line.size() * sizeof (float));
    }

    // Replaces the samples by the same samples delayed by L.
    void process (float* samples, int numSamples) noexcept
    {
        if (length == 0 || numSamples <= 0)
            return;
        const auto L = (size_t) length;
        const auto n = (size_t) numSamples;
        if (n >= L)
        {
            std::memcpy (scratch.data(), samples + (n - L), L * sizeof (float));
            std::memmove (samples + L, samples, (n - L) * sizeof (float));
            std::memcpy (samples, line.data(), L * sizeof (float));
            std::memcpy (line.data(), scratch.data(), L * sizeof (float));
        }
        else
        {
            std::memcpy (scratch.data(), samples, n * sizeof (float));
            std::memcpy (samples, line.data(), n * sizeof (float));
            std::memmove (line.data(), line.data() + n, (L - n) * sizeof (float));
            std::memcpy (line.data() + (L - n), scratch.data(), n * sizeof (float));
        }
    }

    // Feeds samples through the line without producing output: the state afterwards is the
    // same as after process(), for paths whose delayed output is not needed this block.
    void push (const float* samples, int numSamples) noexcept
    {
        if (length == 0 || numSamples <= 0)
            return;
        const auto L = (size_t) length;
        const auto n = (size_t) numSamples;
        if (n >= L)
        {
            std::memcpy (line.data(), samples + (n - L), L * sizeof (float));
        }
        else
        {
            std::memmove (line.data(), line.data() + n, (L - n) * sizeof (float));
            std::memcpy (line.data() + (L - n), samples, n * sizeof (float));
        }
    }

private:
    std::vector<float> line = std::vector<float> (1, 0.0f);
    std::vector<float> scratch = std::vector<float> (1, 0.0f);
    int length = 0;
};
