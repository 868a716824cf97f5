// The heap counter behind every real-time test: a counter that silently missed a kind of heap
// call would let an allocating audio path pass.
#include <gtest/gtest.h>

#include "tests/common/AllocationCounter.h"

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
void* volatile sink = nullptr; // keeps the compiler from pairing away a malloc and its free
}

TEST (AllocationCounter, CountsEveryKindOfHeapCallOnThisThreadOnly)
{
    if (! AllocationCounter::countsCAllocations())
        GTEST_SKIP() << "the sanitizer owns the C allocation functions";

    const auto release = [] { std::free (sink); };
    struct Call { const char* name; void (*allocate)(); void (*release)(); };
    const Call calls[] = {
        { "malloc", [] { sink = std::malloc (24); }, release },
        { "calloc", [] { sink = std::calloc (3, 8); }, release },
        { "realloc", [] { sink = std::realloc (nullptr, 40); }, release },
        { "aligned_alloc", [] { sink = std::aligned_alloc (64, 128); }, release },
        { "posix_memalign", [] { void* p = nullptr; if (posix_memalign (&p, 64, 96) == 0) sink = p; }, release },
        { "operator new", [] { sink = ::operator new (16); }, [] { ::operator delete (sink); } },
    };
    for (const auto& c : calls)
    {
        AllocationCounter::Scope scope;
        c.allocate();
        EXPECT_EQ (scope.count(), 1u) << c.name;
        c.release();
        EXPECT_EQ (scope.count(), 2u) << "release after " << c.name;
    }

    AllocationCounter::Scope scope;
    std::thread other ([] { sink = std::malloc (8); std::free (sink); });
    const auto afterStart = scope.count(); // starting a thread allocates here; its own calls must not count
    other.join();
    EXPECT_EQ (scope.count(), afterStart);
}
