// VELA_SIMD: what each value chooses, and that a kernel the processor cannot run is never forced.

#include "engine/kernels/KernelChoice.h"

#include <gtest/gtest.h>

using Kernel = SectionPipeline::Kernel;

TEST (KernelChoice, EachValueChoosesItsKernelOrTheFastestWithAReason)
{
    const auto fastest = SectionPipeline::fastest();
    // The table shows that case and surrounding spaces do not matter, and that unknown names fall
    // back to the fastest kernel.
    const struct
    {
        const char* value;
        Kernel wanted;
        bool named;   // the value names a kernel
    } cases[] = {
        { nullptr, fastest, false }, { "", fastest, false },      { "plain", Kernel::Plain, true },
        { " SSE2 ", Kernel::Sse2, true }, { "avx2", Kernel::Avx2, true }, { "AVX512", Kernel::Avx512, true },
        { "fast", fastest, false },   { "avx1024", fastest, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "(unset)");
        const auto choice = KernelChoice::choose (c.value);
        // A value forces its kernel only when it names one and this processor can run it;
        // otherwise the fastest kernel is chosen.
        const bool runs = c.named && SectionPipeline::isAvailable (c.wanted);
        EXPECT_EQ (choice.forced, runs);
        EXPECT_EQ (choice.kernel, runs ? c.wanted : fastest);
        const auto text = choice.describe();
        // rfind from position 0 checks that the description begins with the chosen kernel's name.
        EXPECT_EQ (text.rfind (KernelChoice::name (choice.kernel), 0), 0u) << text;
        if (c.value == nullptr || std::string (c.value).empty())
        {
            EXPECT_NE (text.find ("the fastest here"), std::string::npos) << text;
        }
        else if (! runs)
        {
            EXPECT_NE (text.find ("not available here"), std::string::npos) << text;
        }
    }
    // choose only reports a choice; the active kernel stays the fastest.
    EXPECT_EQ (SectionPipeline::active(), fastest);   // choosing forces nothing
}
