#pragma once

#include <vector>

// A fixed delay of L samples: each sample is swapped with the one stored L samples ago.
// Sized outside the audio thread; processing never allocates. L = 0 passes audio through.
class RingDelay
{
public:
    void setSize (int lengthInSamples)
    {
        length = lengthInSamples > 0 ? lengthInSamples : 0;
        buffer.assign ((size_t) (length > 1 ? length : 1), 0.0f);
        writePos = 0;
    }

    void clear() noexcept
    {
        for (auto& s : buffer)
            s = 0.0f;
        writePos = 0;
    }

    int getLength() const noexcept { return length; }

    void process (float* samples, int numSamples) noexcept
    {
        if (length == 0)
            return;
        float* line = buffer.data();
        for (int i = 0; i < numSamples; ++i)
        {
            const float out = line[writePos];
            line[writePos] = samples[i];
            samples[i] = out;
            if (++writePos == length)
                writePos = 0;
        }
    }

private:
    std::vector<float> buffer = std::vector<float> (1, 0.0f);
    int length = 0;
    int writePos = 0;
};
