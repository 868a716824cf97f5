#pragma once

#include <cstdint>

// The grain generator of plates, key caps and text fields: a 48-bit linear congruential
// generator. A fixed seed per surface keeps textures still between repaints.
class GrainRandom
{
public:
    explicit GrainRandom (std::uint64_t seed) noexcept : state (seed & kMask) {}

    // Uniform in [0, 1), from the generator's top 24 bits.
    float nextFloat() noexcept
    {
        state = (state * kMultiplier + kIncrement) & kMask;
        return (float) (state >> 24) * (1.0f / 16777216.0f);
    }

private:
    static constexpr std::uint64_t kMultiplier = 25214903917ull;
    static constexpr std::uint64_t kIncrement = 11ull;
    static constexpr std::uint64_t kMask = (1ull << 48) - 1;
    std::uint64_t state;
};
