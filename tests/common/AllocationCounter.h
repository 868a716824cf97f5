#pragma once

#include <atomic>
#include <cstddef>

// Counts heap calls made by the current thread while a scope is armed: every malloc, calloc,
// realloc, posix_memalign, aligned_alloc, memalign and free (of a non-null pointer), and so every
// operator new and delete. Linked into every test binary that checks a real-time path; the C
// allocation functions are interposed here, over the C library's own. Under a sanitizer, which
// owns those functions, only operator new and delete are counted.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    // Heap calls seen on this thread since the scope opened.
    std::size_t count() const noexcept;

private:
    std::size_t start;
};

// Whether the C allocation functions are counted in this build (false under a sanitizer).
bool countsCAllocations() noexcept;
} // namespace AllocationCounter
