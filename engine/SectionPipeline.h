#pragma once

// Biquad sections of consecutive bands run as one software pipeline.
//
// Run one band after another, every sample waits for the previous sample of the same section,
// so the arithmetic units mostly idle. Here the sections of a run of steady bands form one list
// and section k works on sample t - k while section k + 1 works on sample t - k - 1: the
// sections of a step are independent and fill wide vectors (two channels times one, two or four
// sections). Each section does exactly the arithmetic of the band-by-band loop, in the same
// order, and each band's output is narrowed to float where the band loop narrows it, so both
// give the same samples.

#include "engine/kernels/SectionKernels.h"

#include <atomic>
#include <cstddef>
#include <vector>

class SectionPipeline
{
public:
    // Plain: no pipeline, every band runs on its own. The others are vector widths.
    enum class Kernel : int { Plain = 0, Sse2, Avx2, Avx512 };

    static bool isAvailable (Kernel kernel) noexcept;
    static Kernel fastest() noexcept;

    // The kernel in use: the fastest available unless one is forced (tests, benchmarks).
    static Kernel active() noexcept;
    // Returns false (and changes nothing) for a kernel this processor or build cannot run.
    static bool force (Kernel kernel) noexcept;
    static void unforce() noexcept;

    using Section = PipelineSection;

    // Sizes the buffers for blocks of up to maxBlock samples (not real-time safe).
    void prepare (int maxBlock);
    bool fits (int n) const noexcept { return n > 0 && n <= capacity; }

    void clear() noexcept { numSections = numBands = 0; }
    bool empty() const noexcept { return numBands == 0; }

    // Appends one band's sections in series. Returns false (and adds nothing) when the list is full.
    bool addBand (int band, const Section* sections, int count) noexcept;

    // The same in place, without a copy: room for count sections, or null (and nothing added)
    // when the list is full; the band joins once commitBand is called with what was written.
    Section* reserve (int count) noexcept
    {
        return numBands < kMaxBands && count >= 0 && numSections + count <= kMaxSections ? sections.data() + numSections : nullptr;
    }
    void commitBand (int band, int count) noexcept
    {
        numSections += count;
        bands[(size_t) numBands++] = band;
    }

    // The kernel to run the gathered list with: at most the given one, narrower for short lists,
    // whose wide vectors would mostly carry padding.
    Kernel fitted (Kernel widest) const noexcept;

    int bandCount() const noexcept { return numBands; }
    int sectionCount() const noexcept { return numSections; }
    int band (int i) const noexcept { return bands[(size_t) i]; }

    // Runs the list in place over n samples of channel 0 and, when c1 is not null, channel 1.
    // Returns false when some band's output was not finite or beyond the float range: then
    // neither the audio nor any state was changed, and the bands must run on their own (their
    // guards decide what that sample becomes).
    bool run (float* c0, float* c1, int n, Kernel kernel) noexcept;

    static constexpr int kMaxBands = 121;
    static constexpr int kMaxSections = kMaxBands * 12;

private:
    static std::atomic<int> forced;

    std::vector<Section> sections = std::vector<Section> ((size_t) kMaxSections);
    std::vector<int> bands = std::vector<int> ((size_t) kMaxBands);
    std::vector<double> buffer, states = std::vector<double> ((size_t) kMaxSections * 4);
    int numSections = 0, numBands = 0, capacity = 0;
};

