/*
 * Turns the VELA_SIMD environment value into a section kernel choice and forces that kernel once
 * per process. choose starts from the fastest kernel, normalises the text, and marks the choice
 * forced only for a known name that SectionPipeline reports available. applyFromEnvironment keeps
 * that result in a function-local static and passes a forced kernel to SectionPipeline::force;
 * describe reports it.
 */
#include "engine/kernels/KernelChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace KernelChoice
{
namespace
{
using Kernel = SectionPipeline::Kernel;
constexpr Kernel kAll[] = { Kernel::Plain, Kernel::Sse2, Kernel::Avx2, Kernel::Avx512 };
} // namespace

const char* name (Kernel kernel) noexcept
{
    switch (kernel)
    {
        case Kernel::Plain: return "plain";
        case Kernel::Sse2: return "sse2";
        case Kernel::Avx2: return "avx2";
        case Kernel::Avx512: return "avx512";
    }
    // Reached only for a value outside the listed enumerators, which then reads as plain.
    return "plain";
}

std::string Choice::describe() const
{
    std::string text = name (kernel);
    if (requested.empty())
        return text + " (the fastest here)";
    if (forced)
        return text + " (VELA_SIMD=" + requested + ")";
    return text + " (VELA_SIMD=" + requested + ": not available here; plain, sse2"
         + (SectionPipeline::isAvailable (Kernel::Avx2) ? ", avx2" : "")
         + (SectionPipeline::isAvailable (Kernel::Avx512) ? ", avx512" : "") + " are)";
}

Choice choose (const char* value)
{
    Choice choice;
    choice.kernel = SectionPipeline::fastest();
    if (value == nullptr)
        return choice;

    std::string wanted (value);
    // Spaces are dropped and letters lowered first, so " AVX2 " matches "avx2"; a value of only
    // spaces ends up empty and forces nothing.
    wanted.erase (std::remove_if (wanted.begin(), wanted.end(), [] (unsigned char c) { return std::isspace (c) != 0; }), wanted.end());
    std::transform (wanted.begin(), wanted.end(), wanted.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    choice.requested = wanted;
    if (wanted.empty())
        return choice;

    for (const auto kernel : kAll)
        if (wanted == name (kernel) && SectionPipeline::isAvailable (kernel))
        {
            choice.kernel = kernel;
            choice.forced = true;
        }
    return choice;
}

const Choice& applyFromEnvironment()
{
    // The lambda runs only on the first call, so the environment is read and force called once.
    static const Choice choice = []
    {
        auto c = choose (std::getenv ("VELA_SIMD"));
        if (c.forced)
            SectionPipeline::force (c.kernel);
        return c;
    }();
    return choice;
}
} // namespace KernelChoice
