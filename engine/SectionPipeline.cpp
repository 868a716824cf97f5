#include "engine/SectionPipeline.h"

#include <algorithm>

std::atomic<int> SectionPipeline::forced { -1 };

bool SectionPipeline::isAvailable (Kernel kernel) noexcept
{
    switch (kernel)
    {
        case Kernel::Plain:
        case Kernel::Sse2:
            return true;
#if VELA_WIDE_KERNELS
        // The wide kernels always fuse, so they need the processor's band loops to fuse too.
        case Kernel::Avx2:
            return __builtin_cpu_supports ("avx2") && fusedArithmetic();
        case Kernel::Avx512:
            return __builtin_cpu_supports ("avx512f") && fusedArithmetic();
#endif
        default:
            return false;
    }
}

SectionPipeline::Kernel SectionPipeline::fastest() noexcept
{
    // Eight lanes only pay where the processor has full-width units; four lanes already keep two
    // units busy on processors that split them, so both rank above two lanes.
    if (isAvailable (Kernel::Avx512))
        return Kernel::Avx512;
    if (isAvailable (Kernel::Avx2))
        return Kernel::Avx2;
    return Kernel::Sse2;
}

SectionPipeline::Kernel SectionPipeline::active() noexcept
{
    const int k = forced.load (std::memory_order_relaxed);
    return k >= 0 ? (Kernel) k : fastest();
}

bool SectionPipeline::force (Kernel kernel) noexcept
{
    if (! isAvailable (kernel))
        return false;
    forced.store ((int) kernel, std::memory_order_relaxed);
    return true;
}

void SectionPipeline::unforce() noexcept
{
    forced.store (-1, std::memory_order_relaxed);
}

SectionPipeline::Kernel SectionPipeline::fitted (Kernel widest) const noexcept
{
    // Measured: up to four sections run fastest on two lanes, up to eight on four.
    Kernel k = widest;
    if (numSections <= 4)
        k = Kernel::Sse2;
    else if (numSections <= 8 && isAvailable (Kernel::Avx2))
        k = Kernel::Avx2;
    return (int) k < (int) widest ? k : widest;
}

void SectionPipeline::prepare (int maxBlock)
{
    capacity = std::max (maxBlock, 0);
    buffer.assign ((size_t) (SectionKernels::kLeadPad + 2 * capacity), 0.0);
    clear();
}

bool SectionPipeline::addBand (int band, const Section* list, int count) noexcept
{
    Section* room = reserve (count);
    if (room == nullptr)
        return false;
    std::copy (list, list + count, room);
    commitBand (band, count);
    return true;
}

bool SectionPipeline::run (float* c0, float* c1, int n, Kernel kernel) noexcept
{
    if (numSections == 0)
        return true;
    if (! fits (n) || kernel == Kernel::Plain || ! isAvailable (kernel))
        return false;

    double* data = buffer.data() + SectionKernels::kLeadPad;
    for (int i = 0; i < n; ++i)
    {
        data[2 * i] = c0[i];
        data[2 * i + 1] = c1 != nullptr ? c1[i] : 0.0f;
    }

    bool ok = false;
    switch (kernel)
    {
#if VELA_WIDE_KERNELS
        case Kernel::Avx512: ok = SectionKernels::runAvx512 (sections.data(), numSections, data, n, states.data()); break;
        case Kernel::Avx2:   ok = SectionKernels::runAvx2 (sections.data(), numSections, data, n, states.data()); break;
        case Kernel::Sse2:
            if (fusedArithmetic())
            {
                ok = SectionKernels::runFma2 (sections.data(), numSections, data, n, states.data());
                break;
            }
            [[fallthrough]];
#endif
        default:             ok = SectionKernels::runSse2 (sections.data(), numSections, data, n, states.data()); break;
    }
    if (! ok)
        return false;

    // The last section ends a band, so these values are floats already.
    for (int i = 0; i < n; ++i)
    {
        c0[i] = (float) data[2 * i];
        if (c1 != nullptr)
            c1[i] = (float) data[2 * i + 1];
    }
    for (int k = 0; k < numSections; ++k)
    {
        const double* s = states.data() + 4 * k;
        *sections[(size_t) k].s1 = Section::Lanes { s[0], s[1] };
        *sections[(size_t) k].s2 = Section::Lanes { s[2], s[3] };
    }
    return true;
}
